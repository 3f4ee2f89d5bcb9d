// The state and protocol that the component wrappers share (ComponentCore
// of ComponentWrapper.h).

#include "ComponentWrapper.h"

#include "ComponentIds.h"
#include "InstanceState.h"

#include <zkhandler.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <com/VbErrors.h>
#include <os/Ansi.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace kxvb {

namespace {

constexpr int32_t kErrRefused = -32767;

// Runs one undo step of a roll-back; its error is ignored.
template <class F>
void ignoring(F&& step)
{
    try {
        step();
    } catch (const com::Error&) {
    } catch (const std::exception&) {
    }
}

const char* entryOf(const DesignerRow& r) { return r.entry ? r.entry : r.name; }

constexpr char16_t kScannerClass[] = u"{D3A85F20-7C41-4E9B-8B26-F05C9E17D4A8}";

// A new Scanner, from the class's factory, which is looked up (registry,
// library) once per instance; a factory that fails is looked up again.
com::ComPtr<com::IDispatch> newScanner()
{
    auto& slot = ModuleState::current().extension<ScannerFactory>().factory;
    if (!slot) {
        com::CLSID clsid;
        if (com::FAILED(com::CLSIDFromString(QString::fromUtf16(kScannerClass), &clsid))) throw com::vbError(429);
        com::ComPtr<com::IClassFactory> factory;
        if (com::FAILED(com::CoGetClassObject(clsid, com::CLSCTX_ALL, nullptr, com::IClassFactory::iid(), factory.putVoid()))
            || !factory)
            return com::createObject(QString::fromUtf16(kScannerClass));  // its own error
        slot = factory;
    }
    com::ComPtr<com::IDispatch> scanner;
    if (com::FAILED(slot->CreateInstance(nullptr, com::IDispatch::iid(), scanner.putVoid())) || !scanner) {
        slot = nullptr;
        return com::createObject(QString::fromUtf16(kScannerClass));
    }
    return scanner;
}

}  // namespace

ComponentCore::~ComponentCore()
{
    if (ModuleState::processEnding()) {
        // Other libraries are being unloaded: kept, not torn down.
        ModuleState::keepAtExit(m_procedures.get());
        ModuleState::keepAtExit(m_controls.get());
        return;
    }
    if (m_procedures) ignoring([&] { m_procedures->TearDown(); });
    if (m_controls) ignoring([&] { m_controls->TearDown(); });
}

void ComponentCore::initialize(com::IDispatch* parent, vbide::VBProject* vbProject, const QString& name)
{
    m_parent = com::ComPtr<com::IDispatch>(parent);
    m_vbProject = com::ComPtr<vbide::VBProject>(vbProject);
    m_name = name;
}

void ComponentCore::releaseProject()
{
    m_parent = nullptr;
    m_vbProject = nullptr;
}

vbide::VBComponent& ComponentCore::component()
{
    if (!m_component) throw com::vbError(91);
    return *m_component;
}

vbide::VBComponent& ComponentCore::readableComponent()
{
    // Reached late bound before any mode change (a client script through
    // InnerObject): the wrapper reads its component as a scan does.
    if (!m_component && m_mode == kxdrv::kxModeIdle && m_vbProject) KX_CALL(setMode(kxdrv::kxModeRead));
    return component();
}

void ComponentCore::rename(const QString& newName)
{
    component().SetName(newName);
    m_name = newName;
}

com::ComPtr<_Controls> ComponentCore::controls()
{
    if (!m_controls) {
        auto c = com::make<kxvb::Controls>();
        m_controls = c;
        KX_CALL(c->Initialize(m_component.get()));
    }
    return m_controls;
}

com::ComPtr<_Procedures> ComponentCore::procedures()
{
    if (!m_procedures) {
        auto p = com::make<kxvb::Procedures>();
        m_procedures = p;
        const com::ComPtr<vbide::CodeModule> module = KX_CALL(readableComponent().GetCodeModule());
        KX_CALL(p->Initialize(module.get()));
    }
    return m_procedures;
}

com::ComPtr<com::IDispatch> ComponentCore::designerObject() { return component().Designer(); }

com::ComPtr<vbide::Property> ComponentCore::entry(const char* name)
{
    const com::ComPtr<vbide::Properties> properties = component().GetProperties();
    if (!properties) throw com::vbError(91);
    return properties->Item(com::Variant(QString::fromLatin1(name)));
}

QString ComponentCore::designerText(const char* name) { return com::vb::CStr(entry(name)->Value()); }

void ComponentCore::putDesignerText(const char* name, const QString& value) { entry(name)->SetValue(com::Variant(value)); }

com::Variant ComponentCore::readRow(int32_t row)
{
    const DesignerRow& r = m_info.rows[size_t(row)];
    vbide::VBComponent& c = component();
    if (r.guard != FormGuard::Both) {
        const int32_t required = r.guard == FormGuard::Form ? 5 : 6;
        if (c.Type() != required) zkhandler::RaiseUndefinedProperty();
    }
    const com::ComPtr<vbide::Property> e = entry(entryOf(r));
    if (r.kind == ValueKind::Object) return com::Variant(e->Object());
    if (r.fontId >= 0) {
        const com::ComPtr<com::IDispatch> font = e->Object();
        if (!font) throw com::vbError(91);
        return convertRead(r.kind, com::getProperty(font.get(), com::DISPID(r.fontId)));
    }
    return convertRead(r.kind, e->Value());
}

void ComponentCore::writeRow(int32_t row, const com::Variant& value)
{
    const DesignerRow& r = m_info.rows[size_t(row)];
    const com::ComPtr<vbide::Property> e = entry(entryOf(r));
    const com::Variant v = convertLet(r.kind, value);
    if (r.fontId >= 0) {
        const com::ComPtr<com::IDispatch> font = e->Object();
        if (!font) throw com::vbError(91);
        com::putProperty(font.get(), com::DISPID(r.fontId), v);
        return;
    }
    e->SetValue(v);
}

void ComponentCore::release(bool ignoreErrors)
{
    const auto step = [&](auto&& f) {
        if (ignoreErrors)
            ignoring(f);
        else
            f();
    };
    if (m_procedures || ignoreErrors) step([&] {
            if (m_procedures) KX_CALL(m_procedures->TearDown());
        });
    m_procedures = nullptr;
    if (m_info.hasControls) {
        step([&] {
            if (m_controls) KX_CALL(m_controls->TearDown());
        });
        m_controls = nullptr;
    }
    if (m_component) {
        step([&] {
            if (!KX_CALL(m_component->IsDirty())) return;
            try {
                KX_CALL(m_component->SaveAs(m_component->FileNames(1)));
            } catch (const com::Error& e) {
                // What stays unsaved in the IDE can never be saved over the
                // other change: every later update of it is refused so.
                if (m_vbProject) {
                    const QString key = KX_CALL(m_vbProject->FileName()) + u'\n' + m_name.toLower();
                    ModuleState::current().extension<StaleComponents>().byKey[key] = e;
                }
                throw;
            }
        });
        step([&] {
            if (KX_CALL(m_component->HasOpenDesigner())) {
                const com::ComPtr<vbide::Window> window = KX_CALL(m_component->DesignerWindow());
                if (window) KX_CALL(window->Close());
            }
        });
        m_component = nullptr;
    }
}

void ComponentCore::setMode(int32_t mode)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, m_info.className, u"SetMode");
    try {
        if (mode == m_mode) return;
        switch (mode) {
        case kxdrv::kxModeRead:
        case kxdrv::kxModeUpdate: {
            if (!m_vbProject) throw com::vbError(91);
            const com::ComPtr<vbide::VBComponents> components = KX_CALL(m_vbProject->GetVBComponents());
            m_component = KX_CALL(components->Item(com::Variant(m_name)));
            if (!m_component) throw com::vbError(91);
            // A refusal saves the user's pending changes (the roll-back), so
            // the next update would write values read before the edit over
            // it: the component stays refused until it is read again.
            auto& stale = ModuleState::current().extension<StaleComponents>().byKey;
            const QString key = KX_CALL(m_vbProject->FileName()) + u'\n' + m_name.toLower();
            const auto known = stale.find(key);
            if (mode == kxdrv::kxModeRead) {
                if (known != stale.end() && !known->second) stale.erase(known);
            } else if (known != stale.end() && known->second) {
                throw *known->second;
            } else if (KX_CALL(m_component->IsDirty()) || known != stale.end()) {
                stale.emplace(key, std::nullopt);
                throw com::Error(kErrRefused, u"Couldn't save changes safely because the "_s
                                                  + QString::fromUtf16(m_info.refusalKind)
                                                  + u" is already open and has pending changes."_s);
            }
            break;
        }
        case kxdrv::kxModeIdle: release(false); break;
        default: zkhandler::RaiseInvalidCaseSelector(com::Variant::i4(mode));
        }
        m_mode = kxdrv::ModeConstants(mode);
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, m_info.className, u"SetMode", zkhandler::LineOf(e, __LINE__));
        release(true);
        m_mode = kxdrv::kxModeIdle;
        zkhandler::PromoteCaptured(captured);
    }
}

void ComponentCore::scan(kxdrv::IObject* self, const QString& projectName, const QString& objectName, bool updatable,
                         const QString& scanBufferName)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, m_info.className, u"IObject_Scan");
    try {
        KX_CALL(setMode(kxdrv::kxModeRead));
        {
            // The object library's public Scanner, by its class id.
            const com::ComPtr<com::IDispatch> scanner = KX_CALL(newScanner());
            KX_CALL(com::call(scanner.get(), u"Scan"_s, com::Variant(projectName),
                              com::Variant(QString::fromUtf16(m_info.collectionName)), com::Variant(objectName),
                              com::Variant(updatable), com::Variant(static_cast<com::IDispatch*>(self)),
                              com::Variant(scanBufferName)));
        }
        KX_CALL(setMode(kxdrv::kxModeIdle));
    } catch (const com::Error& e) {
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, m_info.className, u"IObject_Scan", zkhandler::LineOf(e, __LINE__));
        ignoring([&] { setMode(kxdrv::kxModeIdle); });
        zkhandler::PromoteCaptured(captured);
    }
}

QString ComponentCore::pagePath()
{
    const com::ComPtr<com::IDispatch> designer = KX_CALL(readableComponent().Designer());
    if (!designer) return {};
    const auto page = designer.as<vbide::DHTMLPageDesigner>();
    if (!page) throw com::vbError(13);
    return KX_CALL(page->PagePath());
}

QString ComponentCore::html()
{
    const QString path = pagePath();
    if (path.isEmpty()) zkhandler::RaiseUndefinedProperty();
    if (!QFileInfo(path).isFile())
        throw com::Error(kErrRefused,
                         u"The file containing this DHTML Page was not found. ("_s + path + u")"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw com::vbError(75);
    const QString text = os::ansiToUnicode(file.readAll());
    // Lines end at a CR or a CR LF pair; a lone LF stays inside its line.
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r') continue;
        lines << text.mid(from, i - from);
        if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        from = i + 1;
    }
    if (from < text.size()) lines << text.mid(from);
    return lines.join(u"\r\n"_s);
}

void ComponentCore::putHtml(const QString& text)
{
    const QString path = pagePath();
    // The page is written only where the designer reports an existing page
    // file; none is ever created elsewhere.
    if (path.isEmpty()) throw com::vbError(75);
    KX_CALL(setMode(kxdrv::kxModeIdle));
    if (!QFileInfo(path).isFile()) throw com::vbError(75);
    bool endedWithBreak = false;
    {
        QFile old(path);
        if (!old.open(QIODevice::ReadOnly)) throw com::vbError(75);
        const qint64 size = old.size();
        // A line ends at a CR or a CR LF pair (a lone LF is text).
        if (size > 0 && old.seek(size >= 2 ? size - 2 : 0)) {
            const QByteArray last = old.read(2);
            endedWithBreak = last.endsWith('\r') || last == "\r\n";
        }
    }
    QByteArray bytes = os::unicodeToAnsi(text);
    if (endedWithBreak) bytes += "\r\n";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) throw com::vbError(75);
    KX_CALL(setMode(kxdrv::kxModeUpdate));
}

}  // namespace kxvb
