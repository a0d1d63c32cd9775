// TDataFileWriter: a data file written record by record into a temporary file that replaces it only once complete.
#pragma once

#include "tools/datatool/localitylist.h"

#include <QSaveFile>

#include <string>

namespace datatool {

// Opens its temporary file beside the path at the first record; unless committed, the
// temporary file is removed and the path stays as it was.
class TDataFileWriter {
public:
    explicit TDataFileWriter(const std::string& path);

    bool Write(const TListRow& row);
    bool Commit();
    std::string Error() const;

private:
    bool Open();
    bool Kept(bool ok);

    QSaveFile m_file;
    bool m_open = false;
    int m_reason = 0;  // errno of the step that failed
};

}  // namespace datatool
