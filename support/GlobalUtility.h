#pragma once
// GlobalUtility: the support library's class of global functions. It keeps
// no state; its coclass is an application object (creatable, predeclared),
// so callers use its members like global functions.
//
// The members are implemented in several files by topic:
//   objects, interfaces and late-bound access   GlobalUtilityObjects.cpp
//   processes, running objects and servers      GlobalUtilityProcesses.cpp
//   files, paths, versions and system texts     GlobalUtilityFiles.cpp
// GlobalUtility.cpp holds the class frame (class id, dispatch table,
// registration).
//
// Conventions: an argument named Object is the caller's object (null =
// Nothing); out arguments that a member may leave as the caller passed them
// are non-const references ([in, out] in the type description). Addresses
// (Rect, Peek*) are Longs as the interface defines them.

#include "Frame.h"
#include "SupportObject.h"

#include <com/Dispatch.h>

namespace zkcom {

struct IKXTypeInfo;  // TypeInfo.h

// The default interface of GlobalUtility (dual); dispatch ids 1 to 44 in
// this order.
struct ZKCOM_API IGlobalUtility : com::IDispatch {
    static const com::IID& iid();
    using com::IDispatch::GetTypeInfo;

    virtual com::ComPtr<com::IDispatch> BitmapToPicture(int32_t hBitmap) = 0;                     // 1
    virtual bool ConstrainWindowSize(int32_t side, int32_t rect, int32_t dxMin, int32_t dyMin,
                                     int32_t dxMax, int32_t dyMax) = 0;                            // 2
    virtual QString CreateGUID() = 0;                                                             // 3
    virtual com::ComPtr<com::IDispatch> CreateInstance(const QString& clsid) = 0;                 // 4
    virtual com::ComPtr<com::IDispatch> CreateProcess(const QString& commandLine, const QString& fileName,
                                                      const QString& username, const QString& password,
                                                      int32_t virtualKeyCode, bool minimized,
                                                      int32_t timeout) = 0;                         // 5
    virtual void DecrementRefCount(com::IUnknown* object) = 0;                                    // 6
    virtual com::ComPtr<com::IDispatch> DefaultInterface(com::IUnknown* object) = 0;              // 7
    virtual bool FileExists(const QString& path) = 0;                                             // 8
    virtual QString GetCLSID(com::IUnknown* object) = 0;                                          // 9
    virtual com::ComPtr<com::IDispatch> GetFile(const QString& path) = 0;                         // 10
    virtual int32_t GetFileChecksum(const QString& path) = 0;                                     // 11
    virtual bool GetFileVersionInfo(const QString& path, int32_t& major, int32_t& minor,
                                    int32_t& revision, int32_t& build) = 0;                        // 12
    virtual QString GetFileVersionString(const QString& path, const QString& stringName) = 0;     // 13
    virtual com::ComPtr<com::IDispatch> GetIndexedObject(com::IDispatch* object, int32_t memberId,
                                                         const com::Variant& index, int32_t& errCode,
                                                         QString& errMsg) = 0;                      // 14
    virtual com::Variant GetIndexedProperty(com::IDispatch* object, int32_t memberId,
                                            const com::Variant& index, int32_t& errCode,
                                            QString& errMsg) = 0;                                   // 15
    virtual QString GetInterfaceID(com::IUnknown* object) = 0;                                    // 16
    virtual com::ComPtr<com::IDispatch> GetObject(com::IDispatch* object, int32_t memberId,
                                                  int32_t& errCode, QString& errMsg) = 0;           // 17
    virtual com::Variant GetProperty(com::IDispatch* object, int32_t memberId, int32_t& errCode,
                                     QString& errMsg) = 0;                                          // 18
    virtual QString GetServerPath(const QString& progId) = 0;                                     // 19
    virtual QString GetShortPath(const QString& path) = 0;                                        // 20
    virtual QString GetTempFileName(const QString& path) = 0;                                     // 21
    virtual QString GetTempPath() = 0;                                                            // 22
    // The IKXTypeInfo of a new TypeInfo attached to the object's type
    // description, or Nothing.
    virtual com::ComPtr<IKXTypeInfo> GetTypeInfo(com::IUnknown* object) = 0;                      // 23
    virtual QString GetUNCPath(const QString& path) = 0;                                          // 24
    virtual bool HasPropertyPage(com::IUnknown* object, int32_t dispid, QString& displayName) = 0;  // 25
    virtual void IncrementRefCount(com::IUnknown* object) = 0;                                    // 26
    virtual QString LanguageNameOfLocale(int32_t localeId) = 0;                                   // 27
    virtual void ParseFilePath2(const QString& path, QString& folder, QString& name) = 0;         // 28
    virtual void ParseFilePath3(const QString& path, QString& folderName, QString& fileName,
                                QString& fileExtension) = 0;                                       // 29
    virtual uint8_t PeekByte(int32_t address) = 0;                                                // 30
    virtual int16_t PeekInteger(int32_t address) = 0;                                             // 31
    virtual int32_t PeekLong(int32_t address) = 0;                                                // 32
    virtual QString PeekString(int32_t address) = 0;                                              // 33
    virtual void PutIndexedProperty(com::IDispatch* object, int32_t memberId, const com::Variant& index,
                                    const com::Variant& value) = 0;                                 // 34
    virtual void PutProperty(com::IDispatch* object, int32_t memberId, const com::Variant& value) = 0;  // 35
    virtual int32_t RegisterFile(const QString& path, com::IUnknown* unknown) = 0;                // 36
    virtual int32_t RegisterServer(const QString& path) = 0;                                      // 37
    virtual void SetCurrentDirectory(const QString& path) = 0;                                    // 38
    virtual QString SetFileExtension(const QString& path, const QString& extension) = 0;          // 39
    virtual void UnregisterFile(int32_t registrationNo) = 0;                                      // 40
    virtual int32_t UnregisterServer(const QString& path) = 0;                                    // 41
    virtual bool ValidFileName(const QString& fileName) = 0;                                      // 42
    virtual bool ValidFolderName(const QString& folderName) = 0;                                  // 43
    virtual bool ValidFileExtension(const QString& fileExtension) = 0;                            // 44
};

class ZKCOM_API GlobalUtility : public SupportObject<GlobalUtility, IGlobalUtility> {
public:
    GlobalUtility();
    ~GlobalUtility() override;

    static const com::CLSID& clsid();
    static const com::InterfaceDescription& dispatchTable();

    using SupportObject<GlobalUtility, IGlobalUtility>::GetTypeInfo;

    com::ComPtr<com::IDispatch> BitmapToPicture(int32_t hBitmap) override;
    bool ConstrainWindowSize(int32_t side, int32_t rect, int32_t dxMin, int32_t dyMin, int32_t dxMax,
                             int32_t dyMax) override;
    QString CreateGUID() override;
    com::ComPtr<com::IDispatch> CreateInstance(const QString& clsid) override;
    com::ComPtr<com::IDispatch> CreateProcess(const QString& commandLine, const QString& fileName,
                                              const QString& username, const QString& password,
                                              int32_t virtualKeyCode, bool minimized, int32_t timeout) override;
    void DecrementRefCount(com::IUnknown* object) override;
    com::ComPtr<com::IDispatch> DefaultInterface(com::IUnknown* object) override;
    bool FileExists(const QString& path) override;
    QString GetCLSID(com::IUnknown* object) override;
    com::ComPtr<com::IDispatch> GetFile(const QString& path) override;
    int32_t GetFileChecksum(const QString& path) override;
    bool GetFileVersionInfo(const QString& path, int32_t& major, int32_t& minor, int32_t& revision,
                            int32_t& build) override;
    QString GetFileVersionString(const QString& path, const QString& stringName) override;
    com::ComPtr<com::IDispatch> GetIndexedObject(com::IDispatch* object, int32_t memberId,
                                                 const com::Variant& index, int32_t& errCode,
                                                 QString& errMsg) override;
    com::Variant GetIndexedProperty(com::IDispatch* object, int32_t memberId, const com::Variant& index,
                                    int32_t& errCode, QString& errMsg) override;
    QString GetInterfaceID(com::IUnknown* object) override;
    com::ComPtr<com::IDispatch> GetObject(com::IDispatch* object, int32_t memberId, int32_t& errCode,
                                          QString& errMsg) override;
    com::Variant GetProperty(com::IDispatch* object, int32_t memberId, int32_t& errCode,
                             QString& errMsg) override;
    QString GetServerPath(const QString& progId) override;
    QString GetShortPath(const QString& path) override;
    QString GetTempFileName(const QString& path) override;
    QString GetTempPath() override;
    com::ComPtr<IKXTypeInfo> GetTypeInfo(com::IUnknown* object) override;
    QString GetUNCPath(const QString& path) override;
    bool HasPropertyPage(com::IUnknown* object, int32_t dispid, QString& displayName) override;
    void IncrementRefCount(com::IUnknown* object) override;
    QString LanguageNameOfLocale(int32_t localeId) override;
    void ParseFilePath2(const QString& path, QString& folder, QString& name) override;
    void ParseFilePath3(const QString& path, QString& folderName, QString& fileName,
                        QString& fileExtension) override;
    uint8_t PeekByte(int32_t address) override;
    int16_t PeekInteger(int32_t address) override;
    int32_t PeekLong(int32_t address) override;
    QString PeekString(int32_t address) override;
    void PutIndexedProperty(com::IDispatch* object, int32_t memberId, const com::Variant& index,
                            const com::Variant& value) override;
    void PutProperty(com::IDispatch* object, int32_t memberId, const com::Variant& value) override;
    int32_t RegisterFile(const QString& path, com::IUnknown* unknown) override;
    int32_t RegisterServer(const QString& path) override;
    void SetCurrentDirectory(const QString& path) override;
    QString SetFileExtension(const QString& path, const QString& extension) override;
    void UnregisterFile(int32_t registrationNo) override;
    int32_t UnregisterServer(const QString& path) override;
    bool ValidFileName(const QString& fileName) override;
    bool ValidFolderName(const QString& folderName) override;
    bool ValidFileExtension(const QString& fileExtension) override;

    // DefaultInterface and the four readers by dispatch id, for a caller in
    // the process that has no instance at hand (the class keeps no state):
    // the members call these, so both fail, report and answer alike. The
    // indexed readers take the index as the argument they pass (the members
    // pass a copy of the caller's).
    static com::ComPtr<com::IDispatch> defaultInterfaceOf(com::IUnknown* object);
    static com::Variant readProperty(com::IDispatch* object, int32_t memberId, int32_t& errCode, QString& errMsg);
    static com::ComPtr<com::IDispatch> readObject(com::IDispatch* object, int32_t memberId, int32_t& errCode,
                                                  QString& errMsg);
    static com::Variant readIndexedProperty(com::IDispatch* object, int32_t memberId, com::Variant index,
                                            int32_t& errCode, QString& errMsg);
    static com::ComPtr<com::IDispatch> readIndexedObject(com::IDispatch* object, int32_t memberId,
                                                         com::Variant index, int32_t& errCode, QString& errMsg);

    // The arithmetic of ConstrainWindowSize on the caller's rectangle
    // {left, top, right, bottom}: moves the edges that `side` drags (1 left,
    // 2 right, 3 top, 4 top left, 5 top right, 6 bottom, 7 bottom left,
    // 8 bottom right) so that the size stays within the limits (a maximum of
    // 0 or less is none); true when an edge moved.
    static bool constrainRect(int32_t side, int32_t rect[4], int32_t dxMin, int32_t dyMin, int32_t dxMax,
                              int32_t dyMax);
};

}  // namespace zkcom
