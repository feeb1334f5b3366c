#pragma once
#include <optional>
#include <string>

// Whether a plain file (file name given) or any entry inside a folder (folder
// alone) can be found with the system's directory search, wildcards included.
// Hidden and system entries never count; folders count only in the folder form.
// A search that fails for any reason answers false.
bool PathExists(const std::optional<std::string>& fileName,
                const std::optional<std::string>& folder = std::nullopt);
