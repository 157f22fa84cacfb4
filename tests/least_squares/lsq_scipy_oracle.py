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
