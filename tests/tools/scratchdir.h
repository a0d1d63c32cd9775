// TScratchDir: a temporary folder for the data tool's tests, with whole-file reads and writes.
#pragma once

#include <QTemporaryDir>

#include <string>
#include <vector>

class TScratchDir {
public:
    std::string Path(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The names of everything in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    QTemporaryDir m_dir;
};
