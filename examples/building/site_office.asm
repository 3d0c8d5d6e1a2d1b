Placeholder assembly file of the building example (the E-BOM file building.xml describes it).
