Placeholder assembly file of the bracket example (the E-BOM file bracket.xml describes it).
