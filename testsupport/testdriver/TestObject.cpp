/*
 * Answers the calls on one object of a test collection, keeping the disposed and wrote flags in
 * the ObjectContext it is given and the mode in the instance. Calls pass through enterObject
 * before they touch any state, so a refused or failing call leaves the object as it was. SetMode
 * alone may skip that step, when the model is quiet and the object still usable. Dispose sets the
 * flag that enterObject tests from then on.
 */
#include "TestObject.h"

#include "TypeLibrary.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>

using namespace Qt::StringLiterals;

namespace kxtestdrv {

const com::IID& ITestObject::iid()
{
    static const com::IID id = com::GUID::fromString(u"{AAAA35CA-A80C-4997-B43D-B13E284A1945}"_s);
    return id;
}

TestObject::TestObject(std::shared_ptr<ObjectContext> context)
    : ComponentImpl(context, context->object)
{
}

const com::CLSID& TestObject::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{005D820E-B3F0-4F11-A66A-A068920B3571}"_s);
    return id;
}

const com::InterfaceTable<ITestObject>& TestObject::dispatchTable()
{
    static const auto table = [] {
        com::InterfaceTable<ITestObject> t(u"_TestObject"_s, u"A searchable test object"_s);
        // Only the function's address is passed: typeLibrary calls this method while it holds its
        // mutex, so calling it from here would lock that mutex twice.
        t.library(&typeLibrary);
        return addComponentMembers(t);
    }();
    return table;
}

void TestObject::enterObject(const QStringList& arguments, const QString& member)
{
    // A quiet model needs no trace fields, but a disposed object must go on to its error even
    // then.
    if (!m_context->disposed && m_context->model->quiet()) return;
    const QStringList fields = QStringList{member, m_context->collection, m_context->object->name} + arguments;
    if (m_context->disposed) {
        com::Error e(com::E_UNEXPECTED, u"The test object '%1' was disposed."_s.arg(m_context->object->name));
        m_context->model->trace(fields, &e);
        throw e;
    }
    m_context->model->enter(fields, member, m_context->collection, m_context->object->name);
}

QString TestObject::Name()
{
    enterObject({}, u"Name"_s);
    return m_context->object->name;
}

void TestObject::SetMode(kxdrv::ModeConstants Mode)
{
    // The mode's text is made only for a call that can be traced or fail.
    if (m_context->disposed || !m_context->model->quiet()) enterObject({QString::number(Mode)}, u"SetMode"_s);
    // Checked after the call is traced and before m_mode changes, so a mode out of range leaves
    // the old one in place.
    if (Mode < kxdrv::kxModeIdle || Mode > kxdrv::kxModeUpdate) throw com::vbError(5);
    m_mode = Mode;
}

void TestObject::Scan(const QString& ProjectName, const QString& ObjectName, bool ObjectIsUpdatable,
                      const QString& ScanBufferName)
{
    enterObject({ProjectName, ObjectName, ObjectIsUpdatable ? u"1"_s : u"0"_s, ScanBufferName}, u"Scan"_s);
    m_mode = kxdrv::kxModeRead;
    try {
        const com::ComPtr<com::IDispatch> scanner = com::createObject(u"kxlib.Scanner"_s);
        com::ComPtr<com::IDispatch> self(static_cast<ITestObject*>(this));
        com::call(scanner.get(), u"Scan"_s, ProjectName, m_context->collection, ObjectName, ObjectIsUpdatable,
                  com::Variant(self), ScanBufferName);
    } catch (...) {
        // The mode was set before the scanner was created, so a failed creation needs this reset
        // as much as a failed scan.
        m_mode = kxdrv::kxModeIdle;
        throw;
    }
    m_mode = kxdrv::kxModeIdle;
}

void TestObject::Reconstitute()
{
    enterObject({}, u"Reconstitute"_s);
}

void TestObject::Dispose()
{
    enterObject({}, u"Dispose"_s);
    // Set only after enterObject, which would otherwise refuse this very call; an injected failure
    // thrown there leaves the object usable and nothing saved.
    m_context->disposed = true;
    m_mode = kxdrv::kxModeIdle;
    if (m_context->wrote) m_context->model->save();
}

}  // namespace kxtestdrv
