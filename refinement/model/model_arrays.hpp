// The refinement model's dynamic arrays (their records in model_array_types.hpp, held by the
// job), their allocation and release, and the running count of the model's array memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "refinement/model/model_array_types.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// Solutions kept by the Monte Carlo search (second extent of SOLUC).
inline constexpr int NSOL = 10;

// Which build of the model code runs (Refinement_Process_Settings.Model_Build_Kind, refinement_job.hpp).
// The control-file reader makes the values ready for a run (defaults for zeros, weights
// normalised, codewords applied to the codes, plot marker); the editor's build keeps every
// value as the file gives it, so that a file opened and saved without an edit stays the same.
inline bool Values_Made_Ready_For_The_Run() { return Process_Settings.Model_Build_Kind != Model_Build::Editor; }

// Bytes of the model's fixed arrays, where the count starts at every allocation.
inline constexpr std::int64_t Fixed_Array_Memory_Refinement = 97726916;
inline constexpr std::int64_t Fixed_Array_Memory_Editor = 70705820;
std::int64_t Fixed_Array_Memory();
// The most patterns a job of the running build may hold (80, editor 7).
int Build_Pattern_Limit();

// The job's array memory (Array_Memory_Total) is counted in bytes at the element widths of the
// array table (4-byte integers, reals and logicals, 20-character names, 1-byte codes, 8-byte
// Mhv elements, 60-byte extraSXinfo records, 28-byte weighting records).
//
// The process's Array_Storage_Ceiling bounds the storage the model's arrays may take, in bytes
// of this machine's memory; 0 means the machine's physical memory. A request beyond it is a
// failed allocation, reported like one, rather than a request that the system would grant and
// later kill the program for.

// Creates every array for the current limits and Job.NPATT; the count starts again at the
// fixed part. A failed request goes to Report_Allocation_Failure and does not return. Limits
// whose arrays together would take more than the storage budget (Array_Table::Storage_Budget)
// are refused first, before any array is requested: three screen lines name the dimension
// file, the bytes the arrays would take, the budget and the limit that costs the most, and
// the job stops (a Refinement_Stop "Dimension limits beyond the memory budget").
void Allocate_Refinement_Arrays(Refinement_Job& job);
// Y as MaxPOINT x 2 for a simulated-annealing job.
void Allocate_SimAnneal_Array(Refinement_Job& job);
// Frees every allocated array (any state: all, some or none allocated).
void Deallocate_Refinement_Arrays(Refinement_Job& job);
// Three screen lines naming the array and the count, the release of every array, then the
// stop: a Refinement_Stop (refinement_stop.hpp) with the text "Error allocating <name>".
[[noreturn]] void Report_Allocation_Failure(Refinement_Job& job, std::string_view name, std::int64_t allocated_bytes);

// Bytes of storage the model's arrays take now on this machine (element sizes of this build).
std::int64_t Array_Storage_Bytes(Refinement_Job& job);

}  // namespace Refinement_Model
