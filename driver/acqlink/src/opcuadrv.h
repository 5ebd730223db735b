// One driver instance: the OPC UA session to one server, the monitored
// tags, and the two control-output queues the worker drains.
#pragma once

#include <stdint.h>

#include <atomic>

#include "acqlink.h"
#include "tagrecords.h"
#include "ua_client.h"
#include "uaclientconfig.h"
#include "wz_fifo.h"
#include "wz_mapx.h"
#include "wz_spinlock.h"
#include "wz_thread.h"

// One entry of the id map: a monitored item and the tag it feeds.
struct t_id2name
{
    uint32_t id;
    char nodeid[80];
    char tagname[80];
};
static_assert(sizeof(t_id2name) == 164, "t_id2name size");

struct id_equal
{
    bool operator()(unsigned key, const t_id2name& e) const
    {
        return e.id == key;
    }
};

class COpcUaDrv : public wz::cThread
{
  public:
    static constexpr size_t kIdBuckets = 8192;
    static constexpr size_t kValSlots = 1024;
    static constexpr size_t kObjSlots = 128;

    COpcUaDrv();
    ~COpcUaDrv() override;

    // dac_create's steps after registration; false when the instance must go.
    bool Init(const char* name, const char* cfgfile, dac_log_fn log, void* loguser, dac_values_fn values,
              void* valuesuser, dac_objects_fn objects, void* objectsuser, uint64_t p1, uint64_t p2);
    int StartDrv();
    int StopDrv();
    bool IsConnected() const
    {
        return status.load() == 0;
    }
    int getinfo(char* buffer, size_t* length);
    int GetAllTags(dac_tag_fn callback, void* user);
    int GetAllTagsEx(dac_tagex_fn callback, void* user);

    int WriteVal(rec_tagval* rec);
    int WriteObj(rec_tagobj* rec);

    int OnStart() override;
    void dojob() override;

    void _Log(int level, bool flag, const char* format, ...) __attribute__((format(printf, 4, 5)));

    static void stateCallback(UA_Client* client, UA_ClientState state);
    static void subscriptionInactivityCallback(UA_Client* client, UA_UInt32 subId, void* subContext);
    static void deleteSubscriptionCallback(UA_Client* client, UA_UInt32 subId, void* subContext);
    static void handler_data_changed(UA_Client* client, UA_UInt32 subId, void* subContext, UA_UInt32 monId,
                                     void* monContext, UA_DataValue* value);

    void on_data_changed(UA_UInt32 subId, void* subContext, UA_UInt32 monId, void* monContext, UA_DataValue* value);
    void monitortags(UA_Client* client);
    void writeobj();

    size_t IdCount() const
    {
        return m_ids.size();
    }
    const CUaClientConfig& Config() const
    {
        return m_cfg;
    }

  private:
    UA_ClientConfig ClientConfig();
    void NewClient();
    void DeleteClient();
    void OnState(UA_ClientState state);
    // Asks the worker to drop the connection and subscribe again, unless the
    // client is being taken down on purpose.
    void RequestReconnect();
    void WriteValues();
    // Sleeps in steps so that a stop request is not held up.
    void Pause(int ms);

    wz::spinlock m_idlock;
    char m_name[128];
    char m_cfgfile[128];
    CUaClientConfig m_cfg;
    wz::mapx<unsigned, t_id2name, id_equal> m_ids;
    std::atomic<int> status;
    UA_Client* m_client;
    dac_log_fn m_log;
    void* m_loguser;
    dac_values_fn m_values;
    void* m_valuesuser;
    dac_objects_fn m_objects;
    void* m_objectsuser;
    uint64_t m_param1;
    uint64_t m_param2;
    wz::spinlock m_queuelock;
    wz::fifo<rec_tagval> m_valq;
    wz::fifo<rec_tagobj> m_objq;
    int reconnects;

    // A write that failed because the connection went: written first after
    // the reconnection. Worker only.
    bool m_heldval;
    rec_tagval m_held;
    bool m_heldobjset;
    rec_tagobj m_heldobj;
    std::atomic<bool> m_reconnect;
    std::atomic<bool> m_deleting;
};
