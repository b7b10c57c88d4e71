#pragma once

#include <string>
#include <vector>

namespace qv {

class DebugCmdServices;

/// Takes the editor's own options, which have one dash, such as "-MultipleDebug" or "-Token" t, from what is left of
/// the command line. Each argument is looked at in its own right, so a value may also be read as an option; of an
/// option given twice, the later counts; one not given has its initial value. Throws DecodeError, naming the option,
/// for a number that does not read.
void ReadStudioCommandLine(const std::vector<std::string>& arguments, DebugCmdServices& services);

}  // namespace qv
