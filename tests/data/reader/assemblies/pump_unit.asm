Placeholder file of the reader fixtures: pump unit assembly.
