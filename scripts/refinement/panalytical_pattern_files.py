#!/usr/bin/python3
"""PANalytical and Philips 2theta scans for the observed-pattern reader tests (INSTR 13).

Two files of one synthetic scan (a silicon 111 reflection over a flat background, 41 points
from 27.5 to 29.5 degrees, Poisson counts drawn with a fixed seed), each written from the
format's published description, not from the reader:

  - panalytical_si.csv: the comma-separated export of an X'Celerator measurement, CR LF line
    ends: a "[Measurement conditions:]" block of "label,value" lines (the labels the export
    writes, among them "K-Alpha1 wavelength", "Data angle range" with the first and last angle,
    "Scan step size" and "No. of points"), then "[Scan points]", the column headings
    "Angle,Intensity" and one "angle,counts" line per point.
  - panalytical_si.xrdml: an XRDML measurement (XML, namespace
    http://www.xrdml.com/XRDMeasurement/1.5): xrdMeasurements / xrdMeasurement / scan /
    dataPoints, with a <positions axis="2Theta" unit="deg"> element holding startPosition and
    endPosition, the omega positions after it, the common counting time and the counts as one
    blank-separated list in <intensities unit="counts">.
  - panalytical_si.expect: "angle intensity" per point, the values both files carry.

Run from the top of the tree:  /usr/bin/python3 scripts/refinement/panalytical_pattern_files.py
The build and the tests read only the committed output.
"""

import os

import numpy as np

OUT = os.path.join("tests", "refinement", "setup", "data", "observed")
START, STEP, POINTS = 27.5, 0.05, 41
KALPHA1, KALPHA2, RATIO = 1.540598, 1.544426, 0.5


def synthetic_scan():
    angle = START + STEP * np.arange(POINTS)
    # Si 111 at 28.44 degrees for Cu K-alpha1, a pseudo-Voigt of 0.12 degrees FWHM.
    x = (angle - 28.443) / 0.06
    peak = 5200.0 * (0.5 / (1.0 + x * x) + 0.5 * np.exp(-np.log(2.0) * x * x))
    background = 140.0 - 6.0 * (angle - START)
    counts = np.random.default_rng(20260419).poisson(peak + background)
    return angle, counts


def write_csv(path, angle, counts):
    lines = [
        "[Measurement conditions:]",
        "File name,C:\\XRD data\\si_standard.xrdml",
        "Sample identification,Si standard",
        "Comment,Configuration=Reflection-Transmission Spinner, Owner=User-1",
        "Title 1,Silicon NIST 640d",
        "Title 2,",
        "Diffractometer system,XPERT-PRO",
        "Measurement program,C:\\XRD data\\programs\\gonio 20-120.xrdmp",
        "Anode material,Cu",
        f"K-Alpha1 wavelength,{KALPHA1:.5f}",
        f"K-Alpha2 wavelength,{KALPHA2:.5f}",
        f"Ratio K-Alpha2/K-Alpha1,{RATIO:.5f}",
        "Divergence slit,Fixed",
        "Divergence slit size,0.2177",
        "Receiving slit size,0.1000",
        "Generator voltage,45",
        "Tube current,40",
        "Scan axis,Gonio",
        f"Data angle range,{angle[0]:.4f},{angle[-1]:.4f}",
        f"Scan step size,{STEP:.4f}",
        f"No. of points,{POINTS}",
        "Scan type,CONTINUOUS",
        "Time per step,20.00",
        "[Scan points]",
        "Angle,Intensity",
    ]
    lines += [f"{a:.4f},{c:d}" for a, c in zip(angle, counts)]
    with open(path, "w", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def write_xrdml(path, angle, counts):
    omega = angle / 2.0
    text = f"""<?xml version="1.0" encoding="UTF-8"?>
<xrdMeasurements xmlns="http://www.xrdml.com/XRDMeasurement/1.5" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="http://www.xrdml.com/XRDMeasurement/1.5 http://www.xrdml.com/XRDMeasurement/1.5/XRDMeasurement.xsd" status="Completed">
	<comment>
		<entry>Configuration=Reflection-Transmission Spinner, Owner=User-1</entry>
	</comment>
	<sample type="To be analyzed">
		<id>Si standard</id>
		<name>Silicon NIST 640d</name>
	</sample>
	<xrdMeasurement measurementType="Scan" status="Completed" sampleMode="Reflection">
		<usedWavelength intended="K-Alpha 1">
			<kAlpha1 unit="Angstrom">{KALPHA1:.7f}</kAlpha1>
			<kAlpha2 unit="Angstrom">{KALPHA2:.7f}</kAlpha2>
			<kBeta unit="Angstrom">1.3922500</kBeta>
			<ratioKAlpha2KAlpha1>{RATIO:.4f}</ratioKAlpha2KAlpha1>
		</usedWavelength>
		<incidentBeamPath>
			<radius unit="mm">240.00</radius>
			<xRayTube id="1" name="Cu LFF">
				<tension unit="kV">45</tension>
				<current unit="mA">40</current>
				<anodeMaterial>Cu</anodeMaterial>
			</xRayTube>
		</incidentBeamPath>
		<scan appendNumber="0" mode="Continuous" scanAxis="Gonio" status="Completed">
			<header>
				<startTimeStamp>2026-04-19T10:12:03+02:00</startTimeStamp>
				<endTimeStamp>2026-04-19T10:27:45+02:00</endTimeStamp>
			</header>
			<dataPoints>
				<positions axis="2Theta" unit="deg">
					<startPosition>{angle[0]:.8f}</startPosition>
					<endPosition>{angle[-1]:.8f}</endPosition>
				</positions>
				<positions axis="Omega" unit="deg">
					<startPosition>{omega[0]:.8f}</startPosition>
					<endPosition>{omega[-1]:.8f}</endPosition>
				</positions>
				<commonCountingTime unit="seconds">20.00</commonCountingTime>
				<intensities unit="counts">{" ".join(str(int(c)) for c in counts)}</intensities>
			</dataPoints>
		</scan>
	</xrdMeasurement>
</xrdMeasurements>
"""
    with open(path, "w", newline="") as f:
        f.write(text.replace("\n", "\r\n"))


def main():
    os.makedirs(OUT, exist_ok=True)
    angle, counts = synthetic_scan()
    write_csv(os.path.join(OUT, "panalytical_si.csv"), angle, counts)
    write_xrdml(os.path.join(OUT, "panalytical_si.xrdml"), angle, counts)
    with open(os.path.join(OUT, "panalytical_si.expect"), "w") as f:
        f.write("# angle intensity: the scan of panalytical_si.csv and panalytical_si.xrdml\n")
        for a, c in zip(angle, counts):
            f.write(f"{a:.4f} {c:d}\n")


if __name__ == "__main__":
    main()
