// Adding, copying and removing diffraction patterns of the refinement model. None of these
// changes Job.NPATT: the caller raises or lowers it after a call that returns Done.
#pragma once

namespace Refinement_Model {

struct Refinement_Job;

// What a pattern operation did. Every status but Done leaves the model as it was (the
// arrays, the per-pattern block and Array_Memory_Total), and its screen line says why.
enum class Pattern_Operation_Status {
    Done,
    Pattern_Limit,           // the build holds no further pattern
    Nothing_To_Remove,       // one pattern or none in use
    Bad_Pattern_Number,      // the pattern named is not one of 1 to NPATT
    No_Memory,               // the resized arrays cannot be had
};

// The 30 per-pattern arrays with one more pattern column; the columns of patterns 1 to NPATT
// keep their values, the new one is zero. Y keeps at least two columns.
Pattern_Operation_Status Increase_Pattern_Arrays(Refinement_Job& job);

// A new pattern NPATT + 1 as a duplicate of pattern k: its record of the per-pattern block
// and its column of every per-pattern array.
Pattern_Operation_Status Copy_Pattern(Refinement_Job& job, int k);

// The 30 per-pattern arrays without pattern k's column: patterns after k move down by one.
// Y keeps at least two columns.
Pattern_Operation_Status Decrease_Pattern_Arrays(Refinement_Job& job, int k);

// Pattern k out of the whole model: the per-pattern arrays and the per-pattern block, whose
// later records move down by one (the last record in use keeps its old contents).
Pattern_Operation_Status Delete_Pattern_From_Model(Refinement_Job& job, int k);

}  // namespace Refinement_Model
