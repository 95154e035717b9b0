// The converter's messages on a terminal: names quoted and escaped as the shell reads them back,
// so that a name holding control characters can neither forge a line nor drive the terminal.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "files/shown_names.h"

class FileError;

// "icondraw-convert: <message>\n" with the error box's full stop and the path quoted.
std::string ErrorLine(const FileError& error);
std::string ErrorLine(const std::string& message);

// The same lines written to `sink` without taking memory, so that a batch that has run out of
// it can still name each file it could not convert. `path`, when given, leads the message:
// "icondraw-convert: <path>: <message>".
void WriteErrorLine(TextSink& sink, const FileError& error);
void WriteErrorLine(TextSink& sink, std::string_view message, const NameParts& path = {});

// The error line of a failed conversion. In a batch, a message that names no file is led by the
// file it concerns ("icondraw-convert: in.bmp: Stream read error.").
void WriteErrorLineOf(TextSink& sink, const std::exception_ptr& error,
                      const NameParts& batchPath = {});

// "icondraw-convert: <problem>" and the hint to --help, for bad arguments.
std::string UsageErrorLines(const std::string& problem);
