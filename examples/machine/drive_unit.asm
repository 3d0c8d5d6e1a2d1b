Placeholder assembly file of the machine example (the E-BOM file machine.xml describes it).
