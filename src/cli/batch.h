// The batch form: many inputs converted into one folder, in groups written together, with a
// progress line on a terminal and one message for each input that was not converted.
#pragma once

#include "cli/arguments.h"
#include "cli/console.h"

// Converts every input into the output folder, as many files written together (with one wait
// for the disk) as FilesWrittenTogether says. Messages keep the order of the inputs. Returns
// whether all were converted. Each output goes to its temporary file as soon as it is made, so
// the batch holds one conversion's memory. Every failure, running out of memory included, is
// reported for the input it concerns: the memory for a group's outcomes is taken before the
// first input is read, a failure's message is kept there at once (no exception outlives its
// handler), and the messages are written without taking any.
bool ConvertBatch(const Arguments& arguments, ConsoleOutput& console);
