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
