#include "FileShare.h"

#include <QDir>
#include <QFileInfo>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace os {

namespace {

std::mutex& checksMutex()
{
    static std::mutex m;
    return m;
}

std::vector<ExclusiveHoldCheck>& checks()
{
    static std::vector<ExclusiveHoldCheck> list;
    return list;
}

}  // namespace

void AddExclusiveHoldCheck(ExclusiveHoldCheck check)
{
    if (!check) return;
    std::lock_guard<std::mutex> lock(checksMutex());
    for (ExclusiveHoldCheck c : checks())
        if (c == check) return;
    checks().push_back(check);
}

void RemoveExclusiveHoldCheck(ExclusiveHoldCheck check)
{
    std::lock_guard<std::mutex> lock(checksMutex());
    std::erase(checks(), check);
}

bool IsHeldExclusively(const QString& path)
{
    std::vector<ExclusiveHoldCheck> copy;
    {
        std::lock_guard<std::mutex> lock(checksMutex());
        copy = checks();
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (ExclusiveHoldCheck c : copy)
        if (c(absolute)) return true;
    return false;
}

DWORD ProbeFileForInput(const QString& path)
{
    const QFileInfo info(path);
    DWORD code = ERROR_SUCCESS;
    if (path.isEmpty() || !info.absoluteDir().exists())
        code = ERROR_PATH_NOT_FOUND;
    else if (!info.exists())
        code = ERROR_FILE_NOT_FOUND;
    else if (info.isDir() || ::access(QFile::encodeName(info.absoluteFilePath()).constData(), R_OK) != 0)
        code = ERROR_ACCESS_DENIED;
    else if (IsHeldExclusively(info.absoluteFilePath()))
        code = ERROR_SHARING_VIOLATION;
    SetLastError(code);
    return code;
}

int VbErrorOfFileOpen(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS: return 0;
    case ERROR_FILE_NOT_FOUND: return 53;
    case ERROR_PATH_NOT_FOUND: return 76;
    default: return 70;
    }
}

}  // namespace os
