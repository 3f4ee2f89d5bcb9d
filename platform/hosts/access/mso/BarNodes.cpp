#include "BarNodes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mso {

const BarNode& BarNode::root() const
{
    const BarNode* bar = this;
    while (auto control = bar->owner.lock()) {
        auto parent = control->parent.lock();
        if (!parent) break;
        bar = parent.get();
    }
    return *bar;
}

QString BarNode::displayName() const
{
    if (name.isEmpty())
        if (auto control = owner.lock()) return control->caption;
    return name;
}

QString ControlNode::screenTip() const
{
    if (!tooltipText.isEmpty() || isPopup()) return tooltipText;
    // "&" marks the next character as the access key; "&&" stands for "&".
    QString tip;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size()) break;
        tip += caption[i];
    }
    return tip;
}

std::shared_ptr<ControlNode> newControl(const std::shared_ptr<BarNode>& bar, int type)
{
    auto c = std::make_shared<ControlNode>();
    c->type = type;
    c->parent = bar;
    if (c->isComboKind()) {
        c->width = 100;
        c->dropDownWidth = -1;
    }
    if (c->isPopup()) {
        c->width = 60;
        c->subBar = std::make_shared<BarNode>();
        c->subBar->type = 2;
        c->subBar->position = 5;
        c->subBar->owner = c;
    }
    return c;
}

namespace {

// One table of the integer and text members, so that writing and reading
// cannot drift apart.
struct IntMember {
    const char* key;
    int ControlNode::*member;
};
const IntMember kControlInts[] = {
    {"type", &ControlNode::type},
    {"id", &ControlNode::id},
    {"height", &ControlNode::height},
    {"width", &ControlNode::width},
    {"helpContextId", &ControlNode::helpContextId},
    {"priority", &ControlNode::priority},
    {"oleUsage", &ControlNode::oleUsage},
    {"faceId", &ControlNode::faceId},
    {"state", &ControlNode::state},
    {"style", &ControlNode::style},
    {"dropDownLines", &ControlNode::dropDownLines},
    {"dropDownWidth", &ControlNode::dropDownWidth},
    {"listHeaderCount", &ControlNode::listHeaderCount},
    {"listIndex", &ControlNode::listIndex},
    {"oleMenuGroup", &ControlNode::oleMenuGroup},
};
struct TextMember {
    const char* key;
    QString ControlNode::*member;
};
const TextMember kControlTexts[] = {
    {"caption", &ControlNode::caption},         {"descriptionText", &ControlNode::descriptionText},
    {"helpFile", &ControlNode::helpFile},       {"onAction", &ControlNode::onAction},
    {"parameter", &ControlNode::parameter},     {"tag", &ControlNode::tag},
    {"tooltipText", &ControlNode::tooltipText}, {"shortcutText", &ControlNode::shortcutText},
    {"text", &ControlNode::text},
};
struct BoolMember {
    const char* key;
    bool ControlNode::*member;
};
const BoolMember kControlBools[] = {
    {"builtIn", &ControlNode::builtIn},   {"beginGroup", &ControlNode::beginGroup},
    {"enabled", &ControlNode::enabled},   {"visible", &ControlNode::visible},
    {"builtInFace", &ControlNode::builtInFace},
};
struct BarInt {
    const char* key;
    int BarNode::*member;
};
const BarInt kBarInts[] = {
    {"type", &BarNode::type},         {"protection", &BarNode::protection}, {"position", &BarNode::position},
    {"rowIndex", &BarNode::rowIndex}, {"left", &BarNode::left},             {"top", &BarNode::top},
    {"width", &BarNode::width},       {"height", &BarNode::height},
};

QJsonObject barObject(const BarNode& bar);

QJsonObject controlObject(const ControlNode& c)
{
    QJsonObject o;
    for (const IntMember& m : kControlInts) o.insert(QLatin1String(m.key), c.*m.member);
    for (const TextMember& m : kControlTexts) o.insert(QLatin1String(m.key), c.*m.member);
    for (const BoolMember& m : kControlBools) o.insert(QLatin1String(m.key), c.*m.member);
    o.insert(QStringLiteral("list"), QJsonArray::fromStringList(c.list));
    if (c.subBar) o.insert(QStringLiteral("bar"), barObject(*c.subBar));
    return o;
}

QJsonObject barObject(const BarNode& bar)
{
    QJsonObject o;
    o.insert(QStringLiteral("name"), bar.name);
    for (const BarInt& m : kBarInts) o.insert(QLatin1String(m.key), bar.*m.member);
    o.insert(QStringLiteral("enabled"), bar.enabled);
    o.insert(QStringLiteral("visible"), bar.visible);
    QJsonArray controls;
    for (const auto& c : bar.controls) controls.append(controlObject(*c));
    o.insert(QStringLiteral("controls"), controls);
    return o;
}

bool readBar(const QJsonObject& o, const std::shared_ptr<BarNode>& bar);

bool readControl(const QJsonObject& o, const std::shared_ptr<BarNode>& bar)
{
    if (!o.value(QStringLiteral("type")).isDouble()) return false;
    auto c = newControl(bar, o.value(QStringLiteral("type")).toInt());
    for (const IntMember& m : kControlInts) c.get()->*m.member = o.value(QLatin1String(m.key)).toInt(c.get()->*m.member);
    for (const TextMember& m : kControlTexts) c.get()->*m.member = o.value(QLatin1String(m.key)).toString();
    for (const BoolMember& m : kControlBools) c.get()->*m.member = o.value(QLatin1String(m.key)).toBool(c.get()->*m.member);
    for (const QJsonValue& item : o.value(QStringLiteral("list")).toArray()) c->list << item.toString();
    if (c->subBar && !readBar(o.value(QStringLiteral("bar")).toObject(), c->subBar)) return false;
    bar->controls.push_back(c);
    return true;
}

bool readBar(const QJsonObject& o, const std::shared_ptr<BarNode>& bar)
{
    bar->name = o.value(QStringLiteral("name")).toString();
    for (const BarInt& m : kBarInts) bar.get()->*m.member = o.value(QLatin1String(m.key)).toInt(bar.get()->*m.member);
    bar->enabled = o.value(QStringLiteral("enabled")).toBool(true);
    bar->visible = o.value(QStringLiteral("visible")).toBool(false);
    for (const QJsonValue& c : o.value(QStringLiteral("controls")).toArray())
        if (!c.isObject() || !readControl(c.toObject(), bar)) return false;
    return true;
}

}  // namespace

QByteArray barText(const BarNode& bar)
{
    return QJsonDocument(barObject(bar)).toJson(QJsonDocument::Compact);
}

std::shared_ptr<BarNode> barFromText(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return nullptr;
    auto bar = std::make_shared<BarNode>();
    if (!readBar(doc.object(), bar) || bar->name.isEmpty()) return nullptr;
    return bar;
}

}  // namespace mso
