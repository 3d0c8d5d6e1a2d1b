#!/usr/bin/env python3
"""Writes an E-BOM file of about N instances for measuring `ebom dot` with Graphviz.

  generate.py N FILE [flat|nested]

flat:   N parts under the root, each with its own identifier, drawn from 50 part
        documents (today's one edge per instance gives N edges).
nested: the root holds N/50 modules of 8 module documents, each module 49 parts of
        25 part documents (a structure that repeats its sub-assemblies).
Documents have no files beside the E-BOM file: read it with --keep-missing.
"""
import sys

def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    shape = sys.argv[3] if len(sys.argv) > 3 else "flat"
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<E-BOM Version="0.2">\n',
           '<Document Name="Plant" Identifier="plant.asm" FilePath="plant.asm" Type="Assembly">\n',
           '<Exposition Version="0.2">\n<Structure>\n<Root Name="Plant" Identifier="Plant" Unit="MILLIMETER">\n']
    documents = []
    if shape == "flat":
        for i in range(count):
            out.append('<Child Name="Part%d.%d" Identifier="Part%d.%d"><RefLink Id="P%d"/></Child>\n'
                       % (i % 50, i, i % 50, i, i % 50))
        documents = [("P%d" % d, "parts/p%d.prt" % d) for d in range(50)]
    else:
        modules = max(1, count // 50)
        for m in range(modules):
            out.append('<Child Name="Module%d.%d" Identifier="Module%d.%d"><RefLink Id="M%d"/>\n'
                       % (m % 8, m, m % 8, m, m % 8))
            for p in range(49):
                d = (m % 8 * 3 + p) % 25
                out.append('<Child Name="Part%d.%d" Identifier="Part%d.%d"><RefLink Id="P%d"/></Child>\n'
                           % (d, p, d, p, d))
            out.append('</Child>\n')
        documents = [("M%d" % d, "modules/m%d.asm" % d) for d in range(8)]
        documents += [("P%d" % d, "parts/p%d.prt" % d) for d in range(25)]
    out.append('</Root>\n</Structure>\n</Exposition>\n</Document>\n')
    for identifier, file in documents:
        out.append('<Document Name="%s" Identifier="%s" FilePath="%s" Type="Part"/>\n' % (identifier, identifier, file))
    out.append('</E-BOM>\n')
    with open(path, "w") as f:
        f.write("".join(out))

if __name__ == "__main__":
    main()
