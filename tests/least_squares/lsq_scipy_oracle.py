#!/usr/bin/python3
# Reference values for the least-squares tests, from scipy's MINPACK binding in double
# precision: the damped exponential y = a exp(-b x) + c of lsq_core_test.cpp and
# lsq_drivers_test.cpp, and the damped QR solve of lsq_record_test.cpp.
# Run with /usr/bin/python3 (python3-scipy); the tests hold the printed numbers.
import numpy as np
from scipy.optimize import least_squares

i = np.arange(20)
x = 0.5 * i
y = 3.0 * np.exp(-0.4 * x) + 0.5 + 0.05 * np.sin(1.7 * i + 0.3)

def res(p):
    return p[0] * np.exp(-p[1] * x) + p[2] - y

def jac(p):
    e = np.exp(-p[1] * x)
    return np.column_stack([e, -p[0] * x * e, np.ones_like(x)])

r = least_squares(res, [1.0, 0.1, 0.0], jac=jac, method="lm", xtol=1e-12, ftol=1e-12)
J = jac(r.x)
cov = np.linalg.inv(J.T @ J)
print("solution", repr(r.x.tolist()))
print("sigmas", repr(np.sqrt(np.diag(cov)).tolist()))
print("chi2 (sum of squares / (m - n))", float(np.sum(r.fun**2) / (20 - 3)))

# The fit on records of lsq_record_test.cpp: the same points with the weights 1 + 0.1 (i mod 3)
# and a fourth term d x held fixed at d = 0.02; curve_fit with absolute sigmas gives the
# covariance (J^T W J)^-1, the fit's own sigmas.
from scipy.optimize import curve_fit

w = 1.0 + 0.1 * (i % 3)
d = 0.02
f = lambda x, a, b, c: a * np.exp(-b * x) + c + d * x
p, pcov = curve_fit(f, x, y, p0=[1.0, 0.1, 0.0], sigma=1 / np.sqrt(w), absolute_sigma=True, method="lm",
                    xtol=1e-14, ftol=1e-14)
print("weighted solution with d fixed", repr(p.tolist()))
print("weighted sigmas", repr(np.sqrt(np.diag(pcov)).tolist()))
print("weighted chi2", float(np.sum(w * (y - f(x, *p)) ** 2) / (20 - 3)))

# The damped exponential with a fourth free parameter u that the model multiplies by zero:
# J has rank 3 of 4 and scipy gives no finite sigma ("Covariance of the parameters could not be
# estimated", every sigma inf); a, b, c keep the solution of the three-parameter fit above, and
# since the zero column of J makes J^T J block-diagonal, their sigmas are that fit's too.
import warnings

g = lambda x, a, b, c, u: a * np.exp(-b * x) + c + 0.0 * u
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter("always")
    p4, pcov4 = curve_fit(g, x, y, p0=[1.0, 0.1, 0.0, 2.0], absolute_sigma=True, method="lm", xtol=1e-14,
                          ftol=1e-14)
J4 = np.column_stack([jac(p4[:3]), np.zeros_like(x)])
print("rank of J with u", np.linalg.matrix_rank(J4))
print("solution with u", repr(p4.tolist()))
print("sigmas with u", repr(np.sqrt(np.diag(pcov4)).tolist()), [str(w.message) for w in caught])
print("sigmas of a, b, c from the determined block", repr(np.sqrt(np.diag(np.linalg.inv((J4.T @ J4)[:3, :3]))).tolist()))
