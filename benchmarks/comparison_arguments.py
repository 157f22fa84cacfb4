"""The options shared by the comparison scripts that time a benchmark program of this build (and
optionally an earlier build of it) against other readers in the same rounds."""
import argparse


def comparison_parser(binary):
    """--binary (default: the benchmark program `binary` of build/), --earlier, --rounds, --repetitions."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default="build/benchmarks/" + binary)
    parser.add_argument("--earlier", help="an earlier build of the same benchmark program, timed in the same rounds")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--repetitions", type=int, default=3, help="repetitions of the benchmark program per round")
    return parser
