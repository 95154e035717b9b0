// The converter's messages on a terminal: names quoted and escaped as the shell reads them back,
// so that a name holding control characters can neither forge a line nor drive the terminal.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "codecs/file_error.h"
#include "files/shown_names.h"

// Every line the converter writes to standard error starts so.
constexpr std::string_view kLineLead = "icondraw-convert: ";

// "icondraw-convert: <message>\n" with the error box's full stop, a path the message ends with
// quoted. `batchPath`, when given, leads a message that names no file: "icondraw-convert: <path>:
// <message>". Written without taking memory, so that a batch that has run out of it can still
// name each file it could not convert.
void WriteErrorLine(TextSink& sink, const FailureMessage& message, const NameParts& batchPath = {});
// "icondraw-convert: <lead><path>" with the path quoted, for a message that ends with a file's
// path given in parts.
void WriteErrorLine(TextSink& sink, std::string_view lead, const NameParts& path);
// The same for a failure, its message as MessageOf gives it.
void WriteErrorLineOf(TextSink& sink, const std::exception_ptr& error,
                      const NameParts& batchPath = {});

// "icondraw-convert: not converting <input>: its output <output> is that of <earlier>", for an
// input whose output name an earlier input has taken.
void WriteNameTakenLine(TextSink& sink, const NameParts& input, const NameParts& output,
                        const NameParts& earlier);

// "icondraw-convert: <problem>" and the hint to --help, for bad arguments.
std::string UsageErrorLines(std::string_view problem);
