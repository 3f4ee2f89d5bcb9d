#include "SupportSolutions.h"

#include "SolutionHost.h"

#include <zkwin32.h>

#include <QUrl>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

// Rebuilds the index of loaded classes and looks the object's class id up
// in it, then its interface id: True when either names a class.
bool classIndexKnows(const ObjectTypeIds& ids)
{
    com::ComPtr<_ClassIdentifiers> index = KX_CALL(SolutionHost::ClassIdentifiers());
    if (!index) return false;
    KX_CALL(index->Refresh());
    if (KX_CALL(index->Item(com::Variant(ids.classId)))) return true;
    return static_cast<bool>(KX_CALL(index->Item(com::Variant(ids.interfaceId))));
}

// Percent-encodes text as UTF-8, keeping ASCII letters, digits and `keep`.
QString encoded(const QString& text, const QByteArray& keep)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || keep.contains(c);
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
        }
    }
    return QString::fromLatin1(out);
}

QString objectTypeDescription(const QString& lead, const QString& progId, const QString& wizard)
{
    return lead + progId + u"' using the "_s + wizard + u'.';
}

}  // namespace

// solDriverUpdate

void solDriverUpdate::Initialize(const QString& interfaceName)
{
    m_interfaceName = interfaceName;
}

QString solDriverUpdate::name() const
{
    return u"Look for a Driver Update"_s;
}

QString solDriverUpdate::description() const
{
    return u"You can visit the support section of the driver developer's web site to search for a driver update, "
           u"a knowledge base article, or other resources that may help to solve the problem."
           u" This solution is appropriate if you suspect that the problem may be due to a weakness or defect in "
           u"the driver, or due to any other issue that the driver's developer should be familiar with."_s;
}

bool solDriverUpdate::implement()
{
    com::ComPtr<_Interface> target = SolutionHost::FindInterface(m_interfaceName);
    if (!target) return false;
    const QString url = KX_CALL(target->SupportURL());
    if (url.isEmpty())
        SolutionHost::ShowMessage(u"The interface does not list a support URL."_s);
    else
        zkwin32::OpenURL(url);  // tells the user itself when it cannot
    return false;
}

// solDriverSupport

void solDriverSupport::Initialize(const QString& interfaceName, const QString& problemText)
{
    m_interfaceName = interfaceName;
    m_problemText = problemText;
}

QString solDriverSupport::name() const
{
    return u"Request Driver Support"_s;
}

QString solDriverSupport::description() const
{
    return u"You can submit a technical support request to the driver's developer by e-mail."
           u" This solution is appropriate if you suspect that the problem may be due to a defect or weakness in "
           u"the driver,"
           u" or if you need personal assistance in resolving the problem."_s;
}

QString solDriverSupport::MailUrl(const QString& address, const QString& body)
{
    return u"mailto:"_s + encoded(address, "@.-_+") + u"?body="_s + encoded(body, ".-_");
}

bool solDriverSupport::implement()
{
    com::ComPtr<_Interface> target = SolutionHost::FindInterface(m_interfaceName);
    if (!target) return false;
    const QString address = KX_CALL(target->SupportEmail());
    if (address.isEmpty())
        SolutionHost::ShowMessage(u"The interface does not list a support e-mail address."_s);
    else
        zkwin32::OpenURL(MailUrl(address, m_problemText));  // the user completes and sends it
    return false;
}

// solDownloadInterface

void solDownloadInterface::Initialize(const QString& typeLibId, const QString& classId, const QString& interfaceId,
                                      const QString& progId)
{
    m_ids = {typeLibId, classId, interfaceId, progId};
}

QString solDownloadInterface::name() const
{
    return u"Download An Interface"_s;
}

QString solDownloadInterface::description() const
{
    return objectTypeDescription(u"You can attempt to download an interface to support objects of type '"_s,
                                 m_ids.progId, u"Live Update Wizard"_s);
}

bool solDownloadInterface::implement()
{
    if (!KX_CALL(LiveUpdateWizardDialog::Create()->Interact())) return false;
    return classIndexKnows(m_ids);
}

// solCreateInterface

void solCreateInterface::Initialize(const QString& typeLibId, const QString& classId, const QString& interfaceId,
                                    const QString& progId)
{
    m_ids = {typeLibId, classId, interfaceId, progId};
}

QString solCreateInterface::name() const
{
    return u"Create An Interface"_s;
}

QString solCreateInterface::description() const
{
    return objectTypeDescription(u"You can create a new interface to support objects of type '"_s, m_ids.progId,
                                 u"Interface Wizard"_s);
}

bool solCreateInterface::implement()
{
    const int32_t owner = SolutionHost::WorkspaceWindow();
    com::ComPtr<_Interface> created = KX_CALL(InterfaceWizardDialog::Create()->Interact(owner, m_ids.typeLibId));
    if (!created) return false;
    const bool found = classIndexKnows(m_ids);
    // The new interface opens in its editor whether or not it defines the
    // object's class.
    KX_CALL(created->Interact(owner));
    return found;
}

}  // namespace kxlib
