#pragma once
// Solutions that answer a driver's failure (look for a driver update,
// request support by e-mail) and an object that no interface describes
// (download an interface, create one with the Interface wizard).
//
// The two driver solutions answer False also after opening the browser or
// the mail program: the problem stays in the log. The support addresses
// come from interface documents, which may be downloaded: they are opened
// only through zkwin32::OpenURL (http, https, mailto), and the e-mail
// address is percent-encoded so that it cannot add recipients or headers;
// nothing is sent without the user.

#include "CatalogueSolution.h"

namespace kxlib {

class KXLIB_API solDriverUpdate : public CatalogueSolution<solDriverUpdate> {
public:
    static constexpr const char16_t* kClassName = u"solDriverUpdate";
    void Initialize(const QString& interfaceName);

    QString name() const;
    QString description() const;
    bool implement();

private:
    QString m_interfaceName;
};

class KXLIB_API solDriverSupport : public CatalogueSolution<solDriverSupport> {
public:
    static constexpr const char16_t* kClassName = u"solDriverSupport";
    // ProblemText: the offering problem's description, the message's body.
    void Initialize(const QString& interfaceName, const QString& problemText);

    QString name() const;
    QString description() const;
    bool implement();

    // "mailto:" + the address + "?body=" + the text, each percent-encoded
    // (UTF-8; the address keeps letters, digits and "@.-_+", the body
    // letters, digits and ".-_").
    static QString MailUrl(const QString& address, const QString& body);

private:
    QString m_interfaceName, m_problemText;
};

// The identifiers of the object that no interface describes.
struct ObjectTypeIds {
    QString typeLibId, classId, interfaceId, progId;
};

class KXLIB_API solDownloadInterface : public CatalogueSolution<solDownloadInterface> {
public:
    static constexpr const char16_t* kClassName = u"solDownloadInterface";
    void Initialize(const QString& typeLibId, const QString& classId, const QString& interfaceId,
                    const QString& progId);

    QString name() const;
    QString description() const;
    bool implement();

private:
    ObjectTypeIds m_ids;
};

class KXLIB_API solCreateInterface : public CatalogueSolution<solCreateInterface> {
public:
    static constexpr const char16_t* kClassName = u"solCreateInterface";
    void Initialize(const QString& typeLibId, const QString& classId, const QString& interfaceId,
                    const QString& progId);

    QString name() const;
    QString description() const;
    bool implement();

private:
    ObjectTypeIds m_ids;
};

}  // namespace kxlib
