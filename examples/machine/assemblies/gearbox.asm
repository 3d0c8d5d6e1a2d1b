Placeholder assembly file: helical gearbox, ratio 12.5, housing, shaft, bearings, cover.
