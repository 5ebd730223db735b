// One driver instance: the OPC UA session to one server, the monitored
// tags, and the two control-output queues the worker drains.
#pragma once

#include <stdint.h>

#include <atomic>
#include <vector>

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
    static constexpr size_t kWritesPerPass = 10;
    // Monitored items per CreateMonitoredItems request, unless the server
    // reports a lower limit.
    static constexpr size_t kMonitorBatch = 1000;
    // A write the connection failed under is tried this often in all.
    static constexpr int kWriteAttempts = 3;
    // Room for the UTF-8 form of a 999-byte GBK text.
    static constexpr size_t kTextSize = 999 * 3 / 2 + 2;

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
    void OnStop() override;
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
    void ReadOperationLimits(UA_Client* client);
    void CreateItems(UA_Client* client, UA_UInt32 subId, size_t first, size_t count, size_t& limit, int& ok,
                     int& failed);
    size_t WritesPerPass() const;
    // A text of the host (GBK) as UTF-8; false when it is not GBK or does
    // not fit.
    static bool ConvertHostText(const char* gbk, char* out, size_t outsize);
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

    // Writes that failed because the connection went: sent first after the
    // reconnection. Worker only.
    struct t_heldval
    {
        rec_tagval rec;
        int attempts;
    };
    struct t_heldobj
    {
        rec_tagobj rec;
        int attempts;
    };
    t_heldval m_heldvals[kWritesPerPass];
    size_t m_heldvalcount;
    t_heldobj m_heldobjs[kWritesPerPass];
    size_t m_heldobjcount;
    // the object pass's records and texts, kept off the worker's stack
    t_heldobj m_objbatch[kWritesPerPass];
    char m_objtexts[kWritesPerPass][kTextSize];
    // the server's operation limits, 0 when it reports none
    size_t m_maxNodesPerWrite;
    size_t m_maxItemsPerCall;
    // one CreateMonitoredItems request's tags and items (worker only)
    std::vector<t_tagcfgitem> m_batch;
    std::vector<UA_MonitoredItemCreateRequest> m_batchreqs;
    std::vector<UA_Client_DataChangeNotificationCallback> m_batchcallbacks;
    // how long the last pass's value writes took, in ms (worker only)
    int64_t m_writems;
    std::atomic<bool> m_reconnect;
    std::atomic<bool> m_deleting;
};
