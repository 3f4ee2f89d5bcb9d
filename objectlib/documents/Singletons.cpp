#include "Singletons.h"

#include "../Object.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <vector>

namespace kxlib::Utility {

namespace {

struct Table {
    std::array<SingletonRow, kSingletonCount> rows;
    std::array<com::ComPtr<com::IDispatch>, kSingletonCount> instances;
    uint64_t generation = 0;

    // An orderly end releases every instance before the process exits. When
    // exit() comes from inside the running event loop instead (the windowing
    // system's connection broke and Qt ends the process), the instances'
    // windows would be destroyed while Qt is being torn down under them: they
    // are kept for the last moments of the process rather than released.
    ~Table()
    {
        if (!QCoreApplication::instance() || QThread::currentThread()->loopLevel() == 0) return;
        static auto* kept = new std::vector<com::ComPtr<com::IDispatch>>();
        for (auto& instance : instances)
            if (instance) kept->push_back(std::move(instance));
    }
};

// The rows start without factories: the workspace part installs the
// product's when the library is loaded.
Table& table()
{
    static Table t;
    return t;
}

size_t indexOf(Singleton which)
{
    return static_cast<size_t>(static_cast<int32_t>(which) - 1);
}

}  // namespace

SingletonRow SingletonRowOf(Singleton which)
{
    return table().rows.at(indexOf(which));
}

com::ComPtr<com::IDispatch> SingletonInstance(Singleton which)
{
    return table().instances.at(indexOf(which));
}

com::IDispatch* SingletonPointer(Singleton which)
{
    return table().instances.at(indexOf(which)).get();
}

uint64_t SingletonGeneration()
{
    return table().generation;
}

void CreateSingleton(Singleton which)
{
    Table& t = table();
    const size_t i = indexOf(which);
    const SingletonFactory factory = t.rows.at(i).factory;
    com::ComPtr<com::IDispatch> made = factory ? factory() : nullptr;
    t.instances.at(i) = std::move(made);
    ++t.generation;
}

void ReleaseSingleton(Singleton which)
{
    // Moved out first: the release may reach back into the table.
    Table& t = table();
    com::ComPtr<com::IDispatch> dropped = std::move(t.instances.at(indexOf(which)));
    ++t.generation;
    dropped = nullptr;
}

void InstallSingletonRows(const std::array<SingletonRow, kSingletonCount>& rows)
{
    table().rows = rows;
}

OverrideSingleton::OverrideSingleton(Singleton which, SingletonFactory factory)
    : m_which(which), m_previous(std::exchange(table().rows.at(indexOf(which)).factory, std::move(factory)))
{
}

OverrideSingleton::~OverrideSingleton()
{
    table().rows.at(indexOf(m_which)).factory = std::move(m_previous);
}

}  // namespace kxlib::Utility
