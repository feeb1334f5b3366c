#pragma once
#include <string>
#include <vector>

// The entries of one folder that match a list of wildcard patterns separated
// by ";" (used as they are, without trimming), one pattern after the other in
// the order the system returns them; an entry that matches two patterns comes
// twice. Sub-folders are not searched. Folder-like entries (folders, and an
// entry named "recycled" in any case) are left out, or kept as their name
// followed by "$DIR$" when markFolders is set; "." and ".." never appear.
// The list always ends with one empty text, so a folder that does not exist,
// or holds no match, gives a list of one empty text.
std::vector<std::string> ScanFolder(const std::string& folder, const std::string& patterns,
                                    bool markFolders);
