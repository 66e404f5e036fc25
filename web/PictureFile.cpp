// PictureFile: a page keeps no files in the player's folders, so in the browser the picture key
// saves nothing and says so; this takes the place of the desktop's PNG writer in the web build.
#include "app/PictureFile.h"

namespace {

const char* const noFolders = "the browser keeps no pictures: a screenshot of the page does";

} // namespace

bool PictureFile::write(const std::string&, const Pixels&, std::string* problem) {
    *problem = noFolders;
    return false;
}

std::string PictureFile::writeNew(const std::string&, std::time_t, const Pixels&,
                                  std::string* problem) {
    *problem = noFolders;
    return "";
}
