/*
 * Picks the message by the exception's dynamic type, so callers must pass the caught object by
 * reference, unsliced.
 */
#include "codecs/file_error.h"

#include <new>

FailureMessage MessageOf(const std::exception& error) {
  if (const auto* fileError = dynamic_cast<const FileError*>(&error))
    return {fileError->what(), fileError->lead(), fileError->path()};
  if (dynamic_cast<const std::bad_alloc*>(&error)) return {kOutOfResources, {}, {}};
  return {error.what(), {}, {}};
}
