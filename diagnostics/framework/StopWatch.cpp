#include "StopWatch.h"

#include <common/ClassTable.h>

#include <com/ClassFactory.h>
#include <com/LateBound.h>

using namespace Qt::StringLiterals;

namespace kxcomd {

const com::CLSID& StopWatch::classId()
{
    static const auto id = com::GUID::fromString(u"{E618DE4C-6DD0-483B-892E-06AEC8EAA878}"_s);
    return id;
}

const com::InterfaceDescription& StopWatch::dispatchTable()
{
    static const auto table = com::InterfaceTable<_StopWatch>(u"_StopWatch"_s)
                                  .method(u"Reset"_s, 1, &_StopWatch::Reset)
                                  .method(u"Start"_s, 2, &_StopWatch::Start)
                                  .method(u"Stopp"_s, 3, &_StopWatch::Stopp)
                                  .propget(u"ElapsedTime"_s, 4, &_StopWatch::ElapsedTime)
                                  .propget(u"VirtualCpuCycles"_s, 5, &_StopWatch::VirtualCpuCycles);
    return table;
}

com::IDispatch* StopWatch::watch()
{
    if (!m_watch) m_watch = com::createObject(u"kxlib.StopWatch"_s);
    return m_watch.get();
}

void StopWatch::Reset() { com::call(watch(), u"Reset"_s); }
void StopWatch::Start() { com::call(watch(), u"Start"_s); }
void StopWatch::Stopp() { com::call(watch(), u"Stopp"_s); }
double StopWatch::ElapsedTime() { return com::vb::CDbl(com::getProperty(watch(), u"ElapsedTime"_s)); }
double StopWatch::VirtualCpuCycles() { return com::vb::CDbl(com::getProperty(watch(), u"VirtualCpuCycles"_s)); }

com::ComPtr<_StopWatch> NewStopWatch()
{
    return com::ComPtr<_StopWatch>(com::make<StopWatch>().get());
}

KXDIAG_CLASS(StopWatch, true)

}  // namespace kxcomd
