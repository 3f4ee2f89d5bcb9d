#include "RepairSolutions.h"

#include "SolutionHost.h"

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

const QString kNotFoundInConfiguration = u"' not found in current configuration."_s;

// False when the interface is locked and the user does not log in.
bool unlocked(_Interface* target)
{
    if (!KX_CALL(target->IsLocked())) return true;
    return KX_CALL(InterfaceLoginDialog::Create()->Interact(target));
}

com::ComPtr<_Class> findClass(_Interface* target, const QString& name, const QString& missingMessage)
{
    com::ComPtr<_Classes> classes = KX_CALL(target->Classes());
    com::ComPtr<_Class> found;
    if (classes) found = KX_CALL(classes->Item(com::Variant(name)));
    if (!found) SolutionHost::ShowMessage(missingMessage);
    return found;
}

com::ComPtr<_Property> findProperty(_Class* owner, const QString& name, const QString& missingMessage)
{
    com::ComPtr<_Properties> properties = KX_CALL(owner->Properties());
    com::ComPtr<_Property> found;
    if (properties) found = KX_CALL(properties->Item(com::Variant(name)));
    if (!found) SolutionHost::ShowMessage(missingMessage);
    return found;
}

}  // namespace

// solDeleteProperty

void solDeleteProperty::Initialize(const QString& interfaceName, const QString& className,
                                   const QString& propertyName)
{
    m_interfaceName = interfaceName;
    m_className = className;
    m_propertyName = propertyName;
}

QString solDeleteProperty::name() const
{
    return u"Delete The Property"_s;
}

QString solDeleteProperty::description() const
{
    return u"You can delete the property that caused the error. This solution is appropriate for a property that "
           u"you never wish to search, or a property which cannot possibly be inspected at design time."_s;
}

bool solDeleteProperty::implement()
{
    com::ComPtr<_Interface> target = SolutionHost::FindInterface(m_interfaceName);
    if (!target || !unlocked(target.get())) return false;
    com::ComPtr<_Class> owner = findClass(
        target.get(), m_className, u"Class '"_s + m_interfaceName + u'.' + m_className + kNotFoundInConfiguration);
    if (!owner) return false;
    // Removing a name the class does not hold still marks the interface as
    // changed, so it is written again.
    com::ComPtr<_Properties> properties = KX_CALL(owner->Properties());
    if (properties) KX_CALL(properties->Remove(com::Variant(m_propertyName)));
    KX_CALL(target->Save());
    return true;
}

// SolMarkAsBenign

void SolMarkAsBenign::Initialize(const QString& interfaceName, const QString& className,
                                 const QString& propertyName, int32_t errCode)
{
    m_interfaceName = interfaceName;
    m_className = className;
    m_propertyName = propertyName;
    m_errCode = errCode;
}

QString SolMarkAsBenign::name() const
{
    return u"Mark The Error As Benign"_s;
}

QString SolMarkAsBenign::description() const
{
    return u"You can add the run-time error number to the list of benign errors for the property. This solution "
           u"is appropriate for a property whose value is undefined for some instances of its parent object."_s;
}

bool SolMarkAsBenign::implement()
{
    com::ComPtr<_Interface> target = SolutionHost::FindInterface(m_interfaceName);
    if (!target || !unlocked(target.get())) return false;
    const QString site = m_interfaceName + u'.' + m_className;
    com::ComPtr<_Class> owner = findClass(target.get(), m_className, u"Class '"_s + site + kNotFoundInConfiguration);
    if (!owner) return false;
    com::ComPtr<_Property> property = findProperty(
        owner.get(), m_propertyName, u"Property '"_s + site + u'.' + m_propertyName + kNotFoundInConfiguration);
    if (!property) return false;
    const QString old = KX_CALL(property->BenignErrors());
    const QString number = QString::number(m_errCode);
    KX_CALL(property->putBenignErrors(old.isEmpty() ? number : old + u',' + number));
    KX_CALL(target->Save());
    return true;
}

// SolChangeBaseIndex

void SolChangeBaseIndex::Initialize(const QString& interfaceName, const QString& className,
                                    const QString& propertyName)
{
    m_interfaceName = interfaceName;
    m_className = className;
    m_propertyName = propertyName;
}

QString SolChangeBaseIndex::name() const
{
    return u"Change The Property's Base Index"_s;
}

QString SolChangeBaseIndex::description() const
{
    return u"You can change the base index that Kestrix uses when retrieving items from the collection."
           u" Most collections have a base index of zero (0), but some collections are indexed beginning with the "
           u"number one (1).\r\n\r\n"
           u"This solution is appropriate if Kestrix is unable to retrieve the first or last item in a "
           u"collection."_s;
}

bool SolChangeBaseIndex::implement()
{
    com::ComPtr<_Interface> target = SolutionHost::FindInterface(m_interfaceName);
    if (!target) return false;
    com::ComPtr<_Class> owner = findClass(
        target.get(), m_className, u"Class '"_s + m_className + u"' not found in interface '"_s + m_interfaceName + u"'."_s);
    if (!owner) return false;
    com::ComPtr<_Property> property =
        findProperty(owner.get(), m_propertyName,
                     u"Property '"_s + m_propertyName + u"' not found in class '"_s + m_interfaceName + u'.' +
                         m_className + u"'."_s);
    if (!property) return false;
    // A locked interface refuses the change (-32750) and nothing is saved.
    KX_CALL(property->putIsOneBased(!KX_CALL(property->IsOneBased())));
    KX_CALL(target->Save());
    return true;
}

// SolUpdateReference

void SolUpdateReference::Initialize(const QString& interfaceName, const QString& guid)
{
    m_interfaceName = interfaceName;
    m_guid = guid;
}

QString SolUpdateReference::name() const
{
    return u"Update The Reference"_s;
}

QString SolUpdateReference::description() const
{
    return u"You can update the interface's reference to the type library."
           u" This solution is appropriate if you are developing a platform interface and you have just changed "
           u"the GUID of the driver's type library."
           u" If you are developing a driver using Visual Basic, the compiler will assign a new GUID to the "
           u"driver's type library each time the driver is compiled without binary compatibility set."_s;
}

bool SolUpdateReference::implement()
{
    com::ComPtr<_Interface> target = SolutionHost::FindInterface(m_interfaceName);
    if (!target) return false;
    if (!KX_CALL(TypeLibChooser::Create()->Interact(false, m_guid))) return false;
    // The interface ignores the GUID it already has, and then has nothing
    // to save; a locked interface or an unregistered library raises.
    KX_CALL(target->putGUID(m_guid));
    KX_CALL(target->Save());
    return true;
}

}  // namespace kxlib
