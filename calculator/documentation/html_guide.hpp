// The HTML user guide "vernadin.html": the banner, the introduction, the keyword list and the
// details of every keyword, the command-line arguments, the news, the settings file with the
// user matrices and shortcuts in force, example job files and links.
#pragma once

namespace Calculator {

// Writes the guide in the current folder, reports it, and shows it in the browser of the
// settings when COMMAND_LINE_FLAGS.MAN_HTML_BROWSE is set (installed as
// SERVICES.CREATE_VERNADIN_HTML). A guide that cannot be written is reported and the run
// stops with status 1.
void CREATE_VERNADIN_HTML_GUIDE();

}  // namespace Calculator
