#pragma once
// com::Error: the error every part of the system throws and catches. It
// carries what an automation error carries across a late-bound call.

#include "Types.h"
#include <QString>
#include <exception>
#include <memory>
#include <string>

namespace com {

struct ThreadErrorClaim;

class KXCOM_API Error : public std::exception {
public:
    Error() = default;
    explicit Error(HRESULT number, QString description = {}, QString source = {},
                   QString helpFile = {}, uint32_t helpContext = 0);

    HRESULT number() const { return m_number; }
    const QString& description() const { return m_description; }
    const QString& source() const { return m_source; }
    const QString& helpFile() const { return m_helpFile; }
    uint32_t helpContext() const { return m_helpContext; }

    void setNumber(HRESULT n) { m_number = n; }
    void setDescription(const QString& d);
    void setSource(const QString& s) { m_source = s; }
    void setHelpFile(const QString& f) { m_helpFile = f; }
    void setHelpContext(uint32_t c) { m_helpContext = c; }

    const char* what() const noexcept override { return m_what.c_str(); }

    // Ties the calling thread's current error information (ErrorInfo.h) to
    // this error and its copies. When the last of them is destroyed on this
    // thread while the thread still holds that same information, it is
    // cleared: a C++ caller that catches the error and does not pass it on
    // has handled it, as an automation caller that reads the information
    // has. Rethrowing (throw;) or copying the error keeps it; information
    // set meanwhile by someone else is left alone. The raise paths of the
    // components that set the information call this, so no catch block needs
    // to clear anything.
    void claimThreadErrorInfo();

private:
    HRESULT m_number = 0;
    QString m_description;
    QString m_source;
    QString m_helpFile;
    uint32_t m_helpContext = 0;
    std::string m_what;
    std::shared_ptr<ThreadErrorClaim> m_claim;
};

// Throws com::Error(h) when h is a failure code; returns h otherwise.
KXCOM_API HRESULT check(HRESULT h);

}  // namespace com
