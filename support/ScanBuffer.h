#pragma once
// ScanBuffer: a record buffer in named shared memory. One object creates a
// region under a name, others (in this or another process) attach to it by
// that name, and each reads and writes typed values in it one after another
// from its own position, in the value forms of the record format
// (FileFormat.h), from byte 0, without header or terminator.
//
// On Linux the region is a POSIX shared-memory object (shm_open/mmap), open
// to its owner only. Its name is derived from the object's name so that any
// text is a valid, distinct shared-memory name. The creator gives the size;
// one that attaches takes the region's real size (from the file system), not
// its own MaximumSize.
//
// Holders: every object that holds a region records itself there as a
// shared lock on the region's first byte (an open-file-description lock,
// which the system drops when the holder's process ends, however it ends).
// The region keeps its name while any holder lives, whichever created it;
// the last holder to go removes the name, so the memory goes with the last
// mapping. A region that nobody holds any more (its holders were killed) is
// removed by the next Initialize of its name, which then creates a new one.
// A creator holds the lock exclusively until the region has its size.
//
// Reuse: a search scans object after object, each into a region of its own
// name and of the same size. When the creator of a region is its last
// holder and goes, the process keeps the region as a spare (one at a time)
// under a name of its own ("/kestrix-scan-spare-<pid>"), still holding it;
// the next creator of a region of that size takes the spare: renamed to the
// new name and zeroed as far as any object of this process wrote or read it
// (its first page at least), so it reads as a new region does wherever a
// reader can get to without reading past what its writer wrote. This spares making, reserving
// and freeing the memory for every object. Spares of processes that no
// longer run are removed when a process first makes a region; a process's
// own spare goes when it ends normally.
//
// A read or write that would cross the end of the region fails and touches
// nothing: a read with the system error "Reached the end of the file." (38),
// a write with "The data area passed to a system call is too small." (122).

#include "Frame.h"
#include "SupportObject.h"

#include <com/Dispatch.h>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace zkcom {

struct ZKCOM_API IScanBuffer : com::IDispatch {
    static const com::IID& iid();
    virtual void PutPackedInteger(int16_t& value) = 0;                   // 1
    virtual void PutPackedLong(int32_t& value) = 0;                      // 2
    virtual bool GetBoolean() = 0;                                       // 3
    virtual double GetDouble() = 0;                                      // 4
    virtual int16_t GetInteger() = 0;                                    // 5
    virtual int32_t GetLong() = 0;                                       // 6
    virtual int16_t GetPackedInteger() = 0;                              // 7
    virtual int32_t GetPackedLong() = 0;                                 // 8
    virtual QString GetString() = 0;                                     // 9
    virtual void Initialize(const QString& name, int32_t maximumSize) = 0;  // 10
    virtual void PutBoolean(bool& value) = 0;                            // 11
    virtual void PutDouble(double& value) = 0;                           // 12
    virtual void PutInteger(int16_t& value) = 0;                         // 13
    virtual void PutLong(int32_t& value) = 0;                            // 14
    virtual void PutString(QString& value) = 0;                          // 15
    virtual uint8_t GetByte() = 0;                                       // 16
    virtual void PutByte(uint8_t& value) = 0;                            // 17
    virtual void PutSingle(float& value) = 0;                            // 18
    virtual float GetSingle() = 0;                                       // 19
    virtual void Rewind() = 0;                                           // 20
};

class ZKCOM_API ScanBuffer : public SupportObject<ScanBuffer, IScanBuffer> {
public:
    ScanBuffer();
    ~ScanBuffer() override;

    static const com::CLSID& clsid();
    static const com::InterfaceDescription& dispatchTable();

    // The shared-memory object name that a buffer name maps to.
    static QByteArray regionName(const QString& name);

    void PutPackedInteger(int16_t& value) override;
    void PutPackedLong(int32_t& value) override;
    bool GetBoolean() override;
    double GetDouble() override;
    int16_t GetInteger() override;
    int32_t GetLong() override;
    int16_t GetPackedInteger() override;
    int32_t GetPackedLong() override;
    QString GetString() override;
    void Initialize(const QString& name, int32_t maximumSize) override;
    void PutBoolean(bool& value) override;
    void PutDouble(double& value) override;
    void PutInteger(int16_t& value) override;
    void PutLong(int32_t& value) override;
    void PutString(QString& value) override;
    uint8_t GetByte() override;
    void PutByte(uint8_t& value) override;
    void PutSingle(float& value) override;
    float GetSingle() override;
    void Rewind() override;

    // The region's size in bytes (0 before a successful Initialize).
    size_t regionSize() const { return m_size; }

private:
    class RegionSource;
    void requireView();
    void write(const QByteArray& bytes);

    QString m_name;
    bool m_hasName = false;
    QByteArray m_regionName;
    bool m_created = false;  // this object made the region (or took a spare)
    int m_fd = -1;  // the region's descriptor, which carries this holder's lock
    uint8_t* m_view = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    size_t m_high = 0;  // the furthest this object wrote or read
};

}  // namespace zkcom
