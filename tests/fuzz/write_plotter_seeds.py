#!/usr/bin/env python3
"""Writes the seed corpus of the plotter's settings-file fuzz targets under
tests/fuzz/corpus/<target>/: the three start files (tesseron.set, curvello.dir, refinora.dir)
in the forms the configuration tests read, and preferences files (curvo050.set) of the
current layout, of the older one without the refinement-program and console-prefix lines,
with CR LF line ends, and cut short; buffer files (.buf) with their header, names alone, CR LF
line ends and an early blank line, which are also read as control-file heads; efficiency files;
generic graphics data files (.gdf) of curves, pie-chart labels and options, and sequential-refinement
summaries (.seq) in the refinement program's layout, after a byte that chooses the curves.

    python3 tests/fuzz/write_plotter_seeds.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")


def write(target, name, data):
    d = os.path.join(CORPUS, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def rgb(r, g, b):
    return r + 256 * g + 65536 * b


def ints(*values, width=10):
    return "".join(str(v).rjust(width) for v in values)


def logical(*values):
    return "".join("  T" if v else "  F" for v in values)


def preferences_lines():
    line_colours = [rgb(255, 0, 0), rgb(0, 0, 255), rgb(255, 255, 0), rgb(0, 255, 0), rgb(255, 0, 255),
                    rgb(0, 255, 255)]
    levels = [rgb(0, 0, 191), rgb(0, 0, 251), rgb(23, 23, 255), rgb(62, 62, 255), rgb(31, 131, 184),
              rgb(78, 176, 214), rgb(128, 128, 255), rgb(3, 222, 222), rgb(103, 254, 213), rgb(10, 245, 169),
              rgb(10, 245, 128), rgb(16, 248, 33), rgb(135, 222, 18), rgb(199, 247, 53), rgb(234, 234, 0),
              rgb(255, 255, 0), rgb(255, 62, 62), rgb(255, 60, 60), rgb(255, 0, 0), rgb(223, 0, 0)]
    lines = [
        "<<<<< Preferences setting file (do not edit and modify) >>>>>",
        "Curvello-2006 Version: 0.50 June 2013",
        "<-- Main window Preferences -->",
        ints(800, 500, width=5) + ints(rgb(130, 200, 130), rgb(0, 0, 255)) + logical(True),
        "<-- Environment Preferences -->",
        logical(False, True),
        "/opt/refinora",
        "gedit".ljust(200), "firefox".ljust(200), "acroread".ljust(200), "".ljust(200), "".ljust(200),
        "gzip".ljust(200),
        "wrefx",
        "xterm -e",
        "<-- Profile Data Preferences -->",
    ]
    for i in range(12):
        c = line_colours[i % 6]
        lines.append(ints(c, 0, 1, c, 2, 5) + logical(True))
    lines += [
        "<-- Graph 2D Preferences -->",
        "".ljust(50), "Plot multi file".ljust(50),
        ints(rgb(150, 200, 150), rgb(235, 235, 235), rgb(192, 192, 192)) + logical(True),
        ints(rgb(128, 0, 64), 3, 1, 1, 20), ints(rgb(0, 64, 128), 3, 1, 1, 15), ints(rgb(0, 64, 128), 7, 1, 1, 15),
        ints(3, 1, 1, 10), ints(0, 0, 1, 1, 12), ints(0, 0, 1, 1, 12),
        "<-- Preferences Profile PRF-->",
        ints(0, 0, 1, 2, 5), ints(rgb(0, 0, 255), 0, 1, 2, 5), ints(rgb(0, 128, 0), 1) + logical(False),
        ints(rgb(192, 192, 192)) + logical(True, False, True, True),
        "<-- Graph 2D Contour Preferences -->",
        "Plot 2D contour multi file".ljust(120),
        ints(rgb(214, 214, 214), rgb(255, 255, 202), rgb(50, 50, 235), rgb(235, 50, 50)),
        ints(1, 20, 30), ints(*levels),
        "<-- Graph 3D Preferences -->",
        "Plot 3D multi file".ljust(50), ints(rgb(220, 200, 253)),
        "<-- Graph 3D Surface Preferences -->",
        "Plot 3D surface multi file".ljust(50),
        ints(rgb(193, 193, 132), rgb(198, 255, 198), rgb(128, 0, 0), rgb(255, 255, 0)), ints(1),
        "<-- QuickView PRF Preferences -->",
        ints(rgb(164, 202, 246), rgb(255, 255, 255)), logical(True), ints(rgb(192, 192, 192)),
    ]
    assert len(lines) == 59
    return lines


def raw_multidetector(detectors, points, blank_lines=False, crlf=False):
    """A raw multidetector file: twelve header lines, then the angle, one count per detector and
    the temperature on each data line."""
    end = "\r\n" if crlf else "\n"
    lines = ["Orbitex raw data", "run 7 lambda : 1.5406", "comment",
             " ".join("%.3f" % (0.9 + 0.001 * d) for d in range(detectors)),
             " ".join("%.3f" % (0.01 * d) for d in range(detectors)),
             "0.25", "100000", "12.5", "295.0", "owner", "x", "angle counts temp"]
    for k in range(points):
        lines.append("%.2f," % (10 + 0.05 * k) + ",".join(str(100 + d + k) for d in range(detectors)) + " 295.0")
        if blank_lines:
            lines.append("")
    return end.join(lines) + end


def main():
    write("plotter_start_files", "tesseron_key", "! suite tool bar\n\n   lastDirectory = /data/data\nLASTD=/x\n")
    write("plotter_start_files", "tesseron_no_key", "Editor=gedit\n!LastDirectory=/commented\r\n")
    write("plotter_start_files", "curvello_dir", "/data/runs/pbso4\n")
    write("plotter_start_files", "refinora_bare", "/data/pbso4/\npbso4.rcf\n")
    write("plotter_start_files", "refinora_full", "C:\\data\\\r\nC:\\data\\y.rcf\r\n")

    lines = preferences_lines()
    write("plotter_preferences", "current", "\n".join(lines) + "\n")
    write("plotter_preferences", "older_layout", "\n".join(lines[:13] + lines[15:]) + "\n")
    write("plotter_preferences", "crlf", "\r\n".join(lines) + "\r\n")
    write("plotter_preferences", "cut_at_line_20", "\n".join(lines[:20]) + "\n")

    # Buffer files: a header with comments and titles, full paths and names alone, and the
    # head of a control file for the refinement run's reader.
    write("plotter_buffer", "header_and_list",
          "! runs of 2013\n# at 300 K\nCOMMENT the first title\n  TITLE The series at 300 K\n"
          "/data/runs/pbso4_001.dat\npbso4_002.dat\n/pbso4_003.dat\n")
    write("plotter_buffer", "backslashes_crlf", "C:\\data\\  a b.dat\r\nc.dat\r\n\r\nd.dat\r\n")
    write("plotter_buffer", "lower_case_keyword", "title x\ncomment y\n")
    write("plotter_buffer", "control_head_npatt", "Two patterns\n!\nNPATT 2 1 1\n!Job Npr\n   0   7\n")
    write("plotter_buffer", "control_head_job", "PbSO4\n!Job Npr Nph\n  -3   7   1\n!\n")

    # The refinement window's dimension file: its "shorten" line, and lines around it.
    write("window_start_files", "shorten", "npoints = 20000\nshorten = 0.6\n")
    write("window_start_files", "shorten_unreadable", "! dimensions\r\nshorten= abc\r\nshorten = 0.5\r\n")
    write("window_start_files", "shorten_no_equals", "shorten 0.5\n")

    # Raw multidetector files: the first byte chooses .q01 (50 detectors), .q01o (20) or .q04
    # (70), and with its bit 2 the efficiency correction; the rest is the file.
    write("plotter_raw_multidetector", "q01o_corrected", b"\x05" + raw_multidetector(20, 4).encode())
    write("plotter_raw_multidetector", "q01_crlf_blank_lines", b"\x00" + raw_multidetector(50, 3, True, True).encode())
    write("plotter_raw_multidetector", "q04", b"\x02" + raw_multidetector(70, 2).encode())
    write("plotter_raw_multidetector", "q01o_header_only", b"\x01" + raw_multidetector(20, 0).encode())

    # Resolution files as the peak-fitting dialogs read them: a constant-wavelength file with
    # its U-V-W row, a time-of-flight one after an "ireso 6" title, a width table, and the same
    # cut short and with CR LF line ends.
    cw = ("Laboratory diffractometer  ireso 0\nJOBT XR\nWAVE 1.54056 1.54439 0.5\nGEOM   sync 0.95\n"
          "ASYM 0.02 0.01\n! U V W X Y Z\n 0.004 -0.002 0.003 0.0 0.3 0.0\nTHRG 5 0.02 120\n")
    tof = ("Bank 2 ireso 6\nJOBT TOFC\nD2TOF 5000.0 1.5\nTWOTH 90.0\nTOFRG 1000 2 20000\nSIGMA 0.0 25.0 0.0\n"
           "GAMMA 0.0 0.0 0.0\nALFBE 0.0 0.012 0.25 0.0\nALFBT 0.1 0.002 0.30 0.01\nD2TOT 1.5 3150 -0.8 2.1\n")
    table = "Tabulated widths\nWAVE 0.7293 0.7293 0.0\n3\n 5.0 0.010 0.002\n10.0 0.012 0.003\n20.0 0.020 0.005\n"
    write("plotter_irf", "cw", cw)
    write("plotter_irf", "tof_ireso6", tof)
    write("plotter_irf", "width_table", table)
    write("plotter_irf", "cw_crlf", cw.replace("\n", "\r\n"))
    write("plotter_irf", "tof_cut", tof[:60])

    # Efficiency files: the first byte is the number of points N, the rest the file; the
    # records as the Fourier smoothing writes them, in free form with CR LF, an index outside
    # 1..N, and a record cut short.
    eff = "".join("%5d%14.5f%14.5f\n" % (i, 0.0, 1.0 + 0.01 * i) for i in range(1, 9))
    write("plotter_efficiency", "written", b"\x08" + eff.encode())
    write("plotter_efficiency", "free_crlf", b"\x04" + b"1 0.5 2\r\n\r\n3,0.25,1e-5\r\n")
    write("plotter_efficiency", "index_outside", b"\x02" + b"0 1 1\n3 1 1\n2 0.1 0.5\n")
    write("plotter_efficiency", "cut_short", b"\x08" + eff[:50].encode())
    generic_seeds()


GDF_TWO_SAMPLES = """! two samples measured on heating
TITLE    Lattice parameter a
N_PLOTS  2
LEGEND_X Temperature (K)
LEGEND_Y a (Angstroms)
PLOT_TYPE polyline
{/ sample A
N_POINTS 3
 10.0  5.4301  0.0002
 50.0  5.4305  0.0002
100.0  5.4312  0.0003
marker
errbar
legend
/}
{/ sample B
N_POINTS 2
 10.0  5.4290
100.0  5.4300
/}
"""


def seq_block(run, patterns=1, phases=1, parameters=("Scale_ph1_pat1", "Cell_A_ph1_pat1")):
    """One block of a .seq file as the refinement program writes it (PARVAL runs over further
    lines after 25 patterns)."""
    lines = ["NEW_REFINEMENT       run_%d.dat" % run, "NUMPAR %5d" % len(parameters), "N_PATT %5d" % patterns,
             "NPHASE %5d" % phases]
    pairs = ["%10.4f%9d" % (100.0 + run + 0.25 * t, 1000 * run + t) for t in range(patterns)]
    lines.append("PARVAL %5d  " % run + "".join(pairs[:25]))
    for k in range(25, len(pairs), 25):
        lines.append("".join(pairs[k:k + 25]))
    lines.append("GLOBAL_CHI_2 %17.6f" % (1.0 + 0.5 * run))
    for p in range(1, phases + 1):
        lines.append("%6d%s%18.8f%18.8f" % (p, "         R_Bragg(%):", 4.0 + run, 3.0 + run))
        lines.append("%6d%s%18.8f%18.8f" % (p, "   Unit_Cell_Volume:", 300.0 * p + run, 0.01 * run))
        lines.append("%6d%s%18.8f%18.8f" % (p, "    Weight_Fraction:", 100.0 / phases, 0.1 * run))
    for i, name in enumerate(parameters):
        lines.append("%6d%20s%18.8E%18.8E" % (i + 1, name, 0.001 * run + i, 1e-4 * run))
    return "\n".join(lines) + "\n"


def generic_seeds():
    write("plotter_gdf", "two_samples", GDF_TWO_SAMPLES)
    write("plotter_gdf", "two_samples_crlf", GDF_TWO_SAMPLES.replace("\n", "\r\n"))
    write("plotter_gdf", "pie_chart", "TITLE Phases\nN_PLOTS 1\nPLOT_TYPE PieChart\n{/ phases\nN_POINTS 3\n"
                                      "1 30.5 Fe\n2 60 O\n3 9.5\n/}\n")
    write("plotter_gdf", "scatter_histogram", "N_PLOTS 2\nPLOT_TYPE histogram\n{/ a\nN_POINTS 1\n1 2 3\nScatter\n/}\n"
                                              "{/b\nN_POINTS 2\n1\n2 4\nlegend\n/}\n")
    write("plotter_gdf", "cut_in_block", GDF_TWO_SAMPLES[:260])
    write("plotter_seq", "three_runs", b"\x06" + "".join(seq_block(r) for r in (1, 2, 3)).encode())
    write("plotter_seq", "two_phases_no_x", b"\x9a" + "".join(seq_block(r, phases=2) for r in (1, 2)).encode())
    write("plotter_seq", "thirty_patterns", b"\x03" + "".join(seq_block(r, patterns=30) for r in (1, 2)).encode())
    cut = seq_block(3)
    write("plotter_seq", "last_block_cut_crlf",
          b"\x7f" + (seq_block(1) + seq_block(2) + cut[:len(cut) - 30]).replace("\n", "\r\n").encode())


if __name__ == "__main__":
    main()
