#include "BarSet.h"

#include "ControlCatalogue.h"
#include "DesignRows.h"

#include <algorithm>

namespace mso {

namespace {
const QString kKind = QStringLiteral("CommandBar");

template <class F>
auto onFile(F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const jet::JetError& e) {
        throw msoError(e);
    }
}
}  // namespace

BarSet::BarSet(FileAccess file) : m_file(std::move(file)), m_bars(builtInBars())
{
    onFile([&] {
        jet::JetFile* f = m_file();
        if (!f) return;
        for (const jet::DesignRow& row : jet::DesignRows(*f, kKind).rows()) {
            auto bar = barFromText(row.data);
            if (!bar) throw jet::JetError(3049, f->path());
            bar->name = row.name;
            bar->stored = row.data;
            m_bars.push_back(bar);
        }
    });
}

std::shared_ptr<BarNode> BarSet::find(const QString& name) const
{
    for (const auto& bar : m_bars)
        if (bar->name.compare(name, Qt::CaseInsensitive) == 0) return bar;
    return nullptr;
}

std::shared_ptr<BarNode> BarSet::add(const QString& name, int type, int position)
{
    if (name.trimmed().isEmpty() || find(name)) throw msoError(5);
    auto bar = std::make_shared<BarNode>();
    bar->name = name;
    bar->type = type;
    bar->position = position;
    store(*bar);
    m_bars.push_back(bar);
    return bar;
}

void BarSet::rename(BarNode& bar, const QString& name)
{
    if (bar.builtIn || name.trimmed().isEmpty()) throw msoError(5);
    const auto other = find(name);
    if (other && other.get() != &bar) throw msoError(5);
    onFile([&] {
        if (jet::JetFile* f = m_file()) jet::DesignRows(*f, kKind).rename(bar.name, name);
    });
    bar.name = name;
}

QString BarSet::newPopupBarName() const
{
    static const QString prefix = QStringLiteral("Custom Popup ");
    int highest = 0;
    std::function<void(const BarNode&)> walk = [&](const BarNode& bar) {
        for (const auto& c : bar.controls) {
            if (!c->subBar) continue;
            if (c->subBar->name.startsWith(prefix)) highest = std::max(highest, c->subBar->name.mid(prefix.size()).toInt());
            walk(*c->subBar);
        }
    };
    for (const auto& bar : m_bars) walk(*bar);
    return prefix + QString::number(highest + 1);
}

void BarSet::store(const BarNode& bar)
{
    const BarNode& top = bar.root();
    if (top.builtIn) return;
    onFile([&] {
        if (jet::JetFile* f = m_file()) {
            const QByteArray text = barText(top);
            jet::DesignRows(*f, kKind).put(top.name, text, top.stored);
            top.stored = text;
        }
    });
}

}  // namespace mso
