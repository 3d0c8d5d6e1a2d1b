Placeholder file of the reader fixtures: rotor assembly.
