// The closing sections of the structural report: the figure of the structure, taken from an
// image in the current folder, and the HTML footer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "calculator/report/report_tables.hpp"

namespace Calculator {

// The first image of the structure that exists in the current folder: <block>_<T>K_ortep.gif
// (T the temperature without its uncertainty), then platon_ortep.gif, ortep.gif,
// platon_jobte.gif and platon_Ite.gif; every missing one is told. Empty when none exists. A
// block name that would lead out of the current folder gives no name of its own.
std::string Find_Structure_Image(std::string_view data_block_name, std::string_view temperature);

// The image of the current folder as the HTML report in report_folder (empty: the current
// folder) addresses it: "ortep.gif" from the current folder, "../ortep.gif" from "results",
// with "/" between folders; the absolute path where no relative one exists.
std::string Image_Path_From(std::string_view report_folder, std::string_view image);

// The figure in the HTML and LaTeX forms; the HTML form addresses the image from the report's
// folder; nothing when the text form is on. The LaTeX form
// includes a PNG copy made by the image converter ("convert"); when the copy cannot be made,
// that is told and the LaTeX report gets no figure.
void REPORT_STRUCTURE_FIGURE(const Report_Table_Source& source, std::string_view temperature);

// The HTML footer: the program's page, version and the address for reports.
std::vector<std::string> Html_Footer_Lines();

}  // namespace Calculator
