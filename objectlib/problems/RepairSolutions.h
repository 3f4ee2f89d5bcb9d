#pragma once
// Solutions that repair the interface definition behind a failed read and
// save the interface at once: delete a property definition, mark an error
// as benign, switch a collection's base index, point the interface at
// another type library.
//
// The definitions are found by name in SolutionHost::Interfaces(); a
// missing interface, class or property is reported in a message and
// answers False with nothing changed. Deleting and marking ask for the
// publisher login of a locked interface (False, no message, when refused);
// switching the base index and updating the reference let the locked
// interface refuse the change (-32750, raised). A failed save is raised;
// the change stays in the loaded interface.

#include "CatalogueSolution.h"

namespace kxlib {

class KXLIB_API solDeleteProperty : public CatalogueSolution<solDeleteProperty> {
public:
    static constexpr const char16_t* kClassName = u"solDeleteProperty";
    void Initialize(const QString& interfaceName, const QString& className, const QString& propertyName);

    QString name() const;
    QString description() const;
    bool implement();

private:
    QString m_interfaceName, m_className, m_propertyName;
};

class KXLIB_API SolMarkAsBenign : public CatalogueSolution<SolMarkAsBenign> {
public:
    static constexpr const char16_t* kClassName = u"SolMarkAsBenign";
    void Initialize(const QString& interfaceName, const QString& className, const QString& propertyName,
                    int32_t errCode);

    QString name() const;
    QString description() const;
    bool implement();

private:
    QString m_interfaceName, m_className, m_propertyName;
    int32_t m_errCode = 0;
};

class KXLIB_API SolChangeBaseIndex : public CatalogueSolution<SolChangeBaseIndex> {
public:
    static constexpr const char16_t* kClassName = u"SolChangeBaseIndex";
    void Initialize(const QString& interfaceName, const QString& className, const QString& propertyName);

    QString name() const;
    QString description() const;
    bool implement();

private:
    QString m_interfaceName, m_className, m_propertyName;
};

class KXLIB_API SolUpdateReference : public CatalogueSolution<SolUpdateReference> {
public:
    static constexpr const char16_t* kClassName = u"SolUpdateReference";
    // GUID: the library the interface names now; each Implement replaces it
    // with the chooser's answer (empty when cancelled).
    void Initialize(const QString& interfaceName, const QString& guid);

    QString name() const;
    QString description() const;
    bool implement();

private:
    QString m_interfaceName, m_guid;
};

}  // namespace kxlib
