#!/usr/bin/python3
# Writes transformed_groups.txt: for a group and a matrix M whose rows are the new axes on
# a, b, c (determinant +1 or -1), the IT number and Hermann-Mauguin symbol gemmi finds for the
# operators rewritten in the new axes (coordinates x' = (M^-1)^T x), or 0 and "-" when the
# rewritten operators form no tabulated setting.
import gemmi

CASES = [
    ("P 1 21/c 1", "0 1 0 1 0 0 0 0 1"),
    ("P 1 21/c 1", "1 0 0 0 1 0 1 0 1"),
    ("P 1 21/c 1", "1 0 1 0 1 0 0 0 1"),
    ("P 1 21/c 1", "0 0 1 0 1 0 -1 0 0"),
    ("C 1 2/c 1", "1 0 1 0 1 0 0 0 1"),
    ("C 1 2/c 1", "-1 0 -1 0 1 0 1 0 0"),
    ("P 1 2 1", "1 0 0 0 1 0 1 0 1"),
    ("P 4/m m m", "0 -1 0 1 0 0 0 0 1"),
    ("P 4/n c c:2", "0 1 0 1 0 0 0 0 -1"),
    ("P 6/m m m", "0 1 0 -1 -1 0 0 0 1"),
    ("P n m a", "0 0 1 1 0 0 0 1 0"),
    ("P n m a", "0 1 0 0 0 1 1 0 0"),
    ("P b c a", "1 1 0 0 1 0 0 0 1"),
    ("P -1", "1 1 0 0 1 1 0 0 1"),
    ("I 4/m m m", "1 0 0 0 1 0 0 0 1"),
    ("F m -3 m", "0 1 0 1 0 0 0 0 1"),
]


def basis_change(matrix):
    # P = M^T, the new axes in its columns, as an operator text; gemmi's change_basis_backward
    # with it rewrites the operators for the coordinates x' = P^-1 x (checked by hand on
    # P n m a with a' = c, b' = a, c' = b, which is P b n m).
    v = [int(t) for t in matrix.split()]
    rows = []
    for i in range(3):
        column = [v[3 * k + i] for k in range(3)]
        terms = "".join(("+" if c > 0 else "-") + ("" if abs(c) == 1 else str(abs(c))) + "xyz"[k]
                        for k, c in enumerate(column) if c != 0)
        rows.append(terms.lstrip("+"))
    return gemmi.Op(",".join(rows))


with open("transformed_groups.txt", "w") as out:
    for symbol, matrix in CASES:
        ops = gemmi.SpaceGroup(symbol).operations()
        ops.change_basis_backward(basis_change(matrix))
        group = gemmi.find_spacegroup_by_ops(ops)
        if group is None:
            out.write("%s|%s|0|-\n" % (symbol, matrix))
        else:
            out.write("%s|%s|%d|%s\n" % (symbol, matrix, group.number, group.hm))
