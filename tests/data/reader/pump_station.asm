Placeholder assembly file of the pump station fixture.
