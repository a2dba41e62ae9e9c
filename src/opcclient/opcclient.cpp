// The library's entry points: handle tables over ua_client connections. Nothing thrown inside
// gets past an entry point; each failure becomes -1 and the thread's last error text.

#define OPCCLIENT_DECLARE_ENTRY_POINTS
#include "opcclient/opcclient.h"

#include "opcclient/ua_client.h"
#include "opcclient/value_convert.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// C linkage keeps the symbol names unmangled, and default visibility keeps them in the dynamic
// symbol table even when the library is built with hidden symbols; dlsym needs both.
#define OPC_EXPORT extern "C" __attribute__((visibility("default")))

// The module hands us its own variants: the layout must be the OLE one.
static_assert(sizeof(void*) != 8 || sizeof(OpcVariant) == 24, "OpcVariant is not VARIANT-sized");
// Four 16-bit words come before the union, 4 x 2 = 8 bytes; its largest member is two pointers,
// which makes 24 bytes on a 64-bit machine.
static_assert(offsetof(OpcVariant, u) == 8, "OpcVariant's value is not where VARIANT keeps it");

namespace {

using opcua::BuiltinType;

constexpr int kBrowseDepth = 8;
constexpr std::size_t kMaxBrowsedNames = 10000;
constexpr std::size_t kNodesPerBrowse = 100;

// One text per thread, so a failure on one thread does not overwrite the reason another is about
// to read. A successful call does not clear it.
thread_local std::string lastError;

// Raised for errors found in this layer; guarded() turns its message into the thread's last error
// text.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the library remembers of an added tag. The write type is settled once, when the item is
// added, and the monitored item id is kept because the server needs it to stop the watching.
struct Item {
  opcua::NodeId node;
  BuiltinType writeType = BuiltinType::String;
  std::uint32_t monitoredItemId = 0;
};

struct Group {
  std::uint32_t subscriptionId = 0;
  std::map<std::int32_t, Item> items;
};

// One server session with its groups. Item handles are counted per connection, not per group,
// because the same number is also the key of the client's value cache: two groups sharing a number
// would read each other's values.
struct Connection {
  std::mutex mutex;  // one call at a time on this connection
  std::unique_ptr<opcua::Client> client;
  std::map<std::int32_t, Group> groups;
  std::int32_t lastGroup = 0;
  std::int32_t lastItem = 0;
  std::optional<std::vector<std::string>> itemNames;

  // Call with the connection's mutex held. The reference stays valid while other groups come and
  // go, since std::map does not move its elements, but not after this group is erased.
  Group& group(std::int32_t handle) {
    const auto it = groups.find(handle);
    if (it == groups.end()) throw Failure("unknown group handle " + std::to_string(handle));
    return it->second;
  }
};

// The table of open connections. Its mutex guards only the table and the handle counter; work on a
// connection is guarded by that connection's own mutex.
struct Registry {
  std::mutex mutex;
  std::map<std::int32_t, std::shared_ptr<Connection>> connections;
  std::int32_t last = 0;
};

Registry& registry() {
  static Registry r;
  return r;
}

// The registry lock ends with this function, before the caller locks the connection, so a slow
// server holds up calls on its own connection and not those on others.
std::shared_ptr<Connection> find(std::int32_t handle) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto it = r.connections.find(handle);
  if (it == r.connections.end()) throw Failure("unknown connection handle " + std::to_string(handle));
  return it->second;
}

// Handles run from 1 to INT32_MAX and then start again at 1, so they never collide with the -1 of
// a failure or with 0.
std::int32_t nextHandle(std::int32_t& last) {
  last = last == INT32_MAX ? 1 : last + 1;
  return last;
}

// Every entry point that can throw runs its body through here. Storing the message may itself run
// out of memory, hence the inner try blocks: an exception leaving a noexcept function would end
// the host process.
template <typename F>
std::int32_t guarded(F&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    try {
      lastError = e.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      lastError = "unexpected failure";
    } catch (...) {
    }
  }
  return -1;
}

opcua::Timeouts timeoutsFromEnvironment() {
  opcua::Timeouts t;
  if (const char* text = std::getenv("OPCCLIENT_TIMEOUT_MS")) {
    const long ms = std::strtol(text, nullptr, 10);
    // Text without a leading number parses as 0 and so falls outside the range, as does anything
    // under 100 ms or over a minute; the default time-outs then stay.
    if (ms >= 100 && ms <= 60000) t.connect = t.call = std::chrono::milliseconds(ms);
  }
  return t;
}

opcua::NodeId parseItemName(const char* name) {
  if (!name) throw Failure("no item name");
  const auto id = opcua::parseNodeId(name);
  if (!id) throw Failure(std::string("not a node id: \"") + name + "\"");
  return *id;
}

// The variables under the Objects folder, outside the standard namespace 0, breadth first.
std::vector<std::string> browseVariables(opcua::Client& client) {
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::vector<opcua::NodeId> level{opcua::NodeId::numericId(0, 85)};
  // Each pass browses one level and collects the objects for the next. The name limit is tested
  // only between levels, so a wide level can overshoot it; the list is cut to size at the end.
  for (int depth = 0; depth < kBrowseDepth && !level.empty() && names.size() < kMaxBrowsedNames; ++depth) {
    std::vector<opcua::NodeId> next;
    // Nodes are asked for in batches to bound the size of a request: 250 nodes go out as 100, 100
    // and 50.
    for (std::size_t start = 0; start < level.size(); start += kNodesPerBrowse) {
      const std::vector<opcua::NodeId> batch(level.begin() + static_cast<std::ptrdiff_t>(start),
                                             level.begin() + static_cast<std::ptrdiff_t>(std::min(level.size(), start + kNodesPerBrowse)));
      for (opcua::BrowseResult result : client.browse(batch)) {
        std::vector<opcua::Reference> refs = std::move(result.references);
        std::string continuation = result.continuationPoint;
        // A server may return a node's references in pieces. The loop fetches the rest, and if a
        // piece fails, the references gathered so far are still used.
        while (!continuation.empty() && !opcua::isBad(result.status)) {
          auto more = client.browseNext({continuation}, false);
          if (more.size() != 1 || opcua::isBad(more[0].status)) break;
          refs.insert(refs.end(), more[0].references.begin(), more[0].references.end());
          continuation = more[0].continuationPoint;
        }
        for (const auto& ref : refs) {
          // Skipping here also stops the descent, so nothing reachable only through a namespace 0
          // node is listed.
          if (ref.nodeId.ns == 0) continue;
          const std::string text = opcua::formatNodeId(ref.nodeId);
          // A node can be reached by several paths, and references can form a loop; the set lists
          // and expands each node once.
          if (!seen.insert(text).second) continue;
          // Variables are listed but not browsed further, so what hangs below a variable does not
          // appear.
          if (ref.nodeClass == opcua::nodeclass::Variable) {
            names.push_back(text);
          } else if (ref.nodeClass == opcua::nodeclass::Object) {
            next.push_back(ref.nodeId);
          }
        }
      }
    }
    level = std::move(next);
  }
  if (names.size() > kMaxBrowsedNames) names.resize(kMaxBrowsedNames);
  return names;
}

const std::vector<std::string>& itemNames(Connection& c) {
  // Browsed once and then kept, so the count and the indexes handed to the caller agree for the
  // life of the connection. If browsing throws, nothing is stored and the next call tries again.
  if (!c.itemNames) c.itemNames = browseVariables(*c.client);
  return *c.itemNames;
}

}  // namespace

OPC_EXPORT std::int32_t OpcClientLastError(char* buffer, std::int32_t bufferLength) {
  // Without a usable buffer the result is the full length, not counting the terminator, so a
  // caller can size its buffer first.
  if (!buffer || bufferLength <= 0) return static_cast<std::int32_t>(lastError.size());
  // One byte is kept for the terminator: a buffer of 8 receives at most 7 bytes, and the result is
  // the number copied.
  const std::size_t n = std::min(lastError.size(), static_cast<std::size_t>(bufferLength - 1));
  std::copy_n(lastError.data(), n, buffer);
  buffer[n] = '\0';
  return static_cast<std::int32_t>(n);
}

OPC_EXPORT std::int32_t _ConnectOPC(const char* /*machineName*/, const char* serverName, std::int32_t /*enableBuffering*/) {
  return guarded([&] {
    if (!serverName) throw Failure("no server name");
    auto connection = std::make_shared<Connection>();
    // The handshake runs before the registry is locked, so a slow server does not block calls on
    // other connections. If it fails, no handle has been used up.
    connection->client = opcua::Client::connect(serverName, timeoutsFromEnvironment());
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const std::int32_t handle = nextHandle(r.last);
    r.connections[handle] = std::move(connection);
    return handle;
  });
}

OPC_EXPORT std::int32_t _AddOPCGroup(std::int32_t connection, const char* /*groupName*/, std::int32_t* updateRateMs,
                                     float* /*deadband*/) {
  return guarded([&] {
    const auto c = find(connection);
    std::lock_guard lock(c->mutex);
    // A null pointer, zero or a negative rate all become 0, the request for the fastest rate.
    const std::int32_t wanted = updateRateMs && *updateRateMs > 0 ? *updateRateMs : 0;
    opcua::SubscriptionParameters p;
    p.publishingIntervalMs = wanted;
    // A keep-alive about every second (servers seldom publish faster than every 100 ms), so a
    // silent server is noticed quickly; the lifetime is a generous multiple of it.
    p.maxKeepAliveCount = static_cast<std::uint32_t>(std::max(3, 1000 / std::max(wanted, 100)));
    p.lifetimeCount = p.maxKeepAliveCount * 10;
    const auto created = c->client->createSubscription(p);
    if (updateRateMs) *updateRateMs = static_cast<std::int32_t>(created.revised.publishingIntervalMs);
    // The group is entered only once the server has created the subscription, so a refusal leaves
    // no half-made group behind.
    const std::int32_t handle = nextHandle(c->lastGroup);
    c->groups[handle].subscriptionId = created.subscriptionId;
    return handle;
  });
}

OPC_EXPORT std::int32_t _NumberOfOPCItems(std::int32_t connection) {
  return guarded([&] {
    const auto c = find(connection);
    std::lock_guard lock(c->mutex);
    return static_cast<std::int32_t>(itemNames(*c).size());
  });
}

OPC_EXPORT std::int32_t _GetOPCItemName(std::int32_t connection, std::int32_t index, char* buffer,
                                        std::int32_t bufferLength) {
  // Emptied before anything can fail, so an unknown connection or a bad index leaves "" and not
  // old contents.
  if (buffer && bufferLength > 0) buffer[0] = '\0';
  return guarded([&] {
    if (!buffer || bufferLength <= 0) throw Failure("no name buffer");
    const auto c = find(connection);
    std::lock_guard lock(c->mutex);
    const auto& names = itemNames(*c);
    // The negative test must come first: cast to size_t, a negative index would turn into a huge
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
      throw Failure("item index " + std::to_string(index) + " out of range");
    const std::string& name = names[static_cast<std::size_t>(index)];
    const std::size_t n = std::min(name.size(), static_cast<std::size_t>(bufferLength - 1));
    std::copy_n(name.data(), n, buffer);
    buffer[n] = '\0';
    return 0;
  });
}

OPC_EXPORT std::int32_t _AddOPCItem(std::int32_t connection, std::int32_t group, const char* itemName) {
  return guarded([&] {
    const opcua::NodeId node = parseItemName(itemName);
    const auto c = find(connection);
    std::lock_guard lock(c->mutex);
    Group& g = c->group(group);
    // Both attributes come back from one round trip in the order asked: values[0] is the current
    // value, values[1] the declared data type.
    const auto values = c->client->read({{node, opcua::attribute::Value}, {node, opcua::attribute::DataType}});
    if (opcua::isBad(values[0].status) && values[0].status == opcua::status::BadNodeIdUnknown)
      throw Failure(std::string("the server has no item \"") + itemName + "\"");
    Item item;
    item.node = node;
    // Writes take the variable's declared type; an abstract one (Number, BaseDataType) takes
    // the type of the value it holds now, and a tag with neither gets text.
    const auto& dataType = values[1].value;
    if (dataType && dataType->type == BuiltinType::NodeId) {
      if (const auto id = opcua::parseNodeId(dataType->s)) item.writeType = opcclient::builtinTypeOf(*id);
    } else {
      // Null means "not settled yet" and sends the choice on to the current value below.
      item.writeType = BuiltinType::Null;
    }
    if (item.writeType == BuiltinType::Null) {
      const auto& current = values[0].value;
      item.writeType = current && !current->isNull() && !current->unsupported ? current->type : BuiltinType::String;
    }
    // This number serves as the caller's handle, the client handle given to the server and the
    // cache key. If the watch is refused the number is skipped and the group gets no entry.
    const std::int32_t handle = nextHandle(c->lastItem);
    const auto monitored = c->client->createMonitoredItem(g.subscriptionId, node, static_cast<std::uint32_t>(handle));
    if (opcua::isBad(monitored.status))
      throw Failure(std::string("the server cannot watch item \"") + itemName + "\"");
    item.monitoredItemId = monitored.monitoredItemId;
    // Until its first report the item's read goes to the server; the value just read is as good.
    c->client->storeCached(static_cast<std::uint32_t>(handle), values[0]);
    g.items[handle] = std::move(item);
    return handle;
  });
}

OPC_EXPORT std::int32_t _ReadOPCItem(std::int32_t connection, std::int32_t group, std::int32_t item, OpcVariant* value,
                                     std::uint64_t* fileTime, std::int32_t* quality) {
  // The outputs are reset before any check, so a failed lookup cannot leave the previous read's
  // value looking current. Clearing also frees a string held from that read.
  if (value) OpcVariantClear(value);
  if (fileTime) *fileTime = 0;
  if (quality) *quality = OPC_QUALITY_BAD;
  return guarded([&] {
    if (!value || !fileTime || !quality) throw Failure("no place for the value, time or quality");
    const auto c = find(connection);
    std::lock_guard lock(c->mutex);
    Group& g = c->group(group);
    const auto it = g.items.find(item);
    if (it == g.items.end()) throw Failure("unknown item handle " + std::to_string(item));
    std::optional<opcua::DataValue> dv = c->client->cached(static_cast<std::uint32_t>(item));
    // With no cached value to use, this waits for a round trip to the server while holding the
    // connection's mutex.
    if (!dv) dv = c->client->read({{it->second.node, opcua::attribute::Value}})[0];
    *fileTime = static_cast<std::uint64_t>(dv->sourceTimestamp ? dv->sourceTimestamp : dv->serverTimestamp);
    *quality = opcclient::qualityOf(dv->status);
    // A bad status or an empty value still counts as a successful call: the result is 0, the
    // variant stays empty and the caller must look at the quality.
    if (opcua::isBad(dv->status) || !dv->value) return 0;  // the quality tells
    if (!opcclient::variantToOle(*dv->value, value)) {
      *quality = OPC_QUALITY_BAD;
      throw Failure("the item's value is an array or a structure");
    }
    return 0;
  });
}

// Pure arithmetic on the caller's data: it needs no connection and takes no lock.
OPC_EXPORT std::int32_t _ConvertFileTimeToVBDate(const std::uint64_t* fileTime, double* date) {
  return guarded([&] {
    if (!fileTime || !date) throw Failure("no file time or date");
    *date = opcclient::fileTimeToOleDate(*fileTime);
    return 0;
  });
}

OPC_EXPORT std::int32_t _WriteOPCItem(std::int32_t connection, std::int32_t group, std::int32_t item,
                                      const OpcVariant* value, std::int32_t /*reserved*/) {
  return guarded([&] {
    if (!value) throw Failure("no value");
    // Values pass through text on their way to the tag's type, so the caller's variant type need
    // not match: the string "1" and the integer 1 both reach an Int16 tag as 1. This step needs no
    // connection and runs before the lock.
    const auto text = opcclient::oleToText(*value);
    if (!text) throw Failure("a value of variant type " + std::to_string(value->vt) + " cannot be written");
    const auto c = find(connection);
    std::lock_guard lock(c->mutex);
    Group& g = c->group(group);
    const auto it = g.items.find(item);
    if (it == g.items.end()) throw Failure("unknown item handle " + std::to_string(item));
    // Text that does not fit the write type is refused here, before anything is sent to the
    // server.
    const auto converted = opcclient::textToVariant(*text, it->second.writeType);
    if (!converted) throw Failure("\"" + *text + "\" does not fit the item's type");
    const std::uint32_t status = c->client->write(it->second.node, *converted);
    if (opcua::isBad(status)) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", status);
      throw Failure(std::string("the server refused the write (") + code + ")");
    }
    // The server took the value: later reads see it at once, not after the next report.
    opcua::DataValue written;
    // The converted value is stored, not the caller's, so a read gives back the tag's own type.
    // The local clock stands in for the server's time stamp.
    written.value = *converted;
    written.sourceTimestamp = written.serverTimestamp = opcua::dateTimeNow();
    c->client->storeCached(static_cast<std::uint32_t>(item), written);
    return 0;
  });
}

OPC_EXPORT std::int32_t _RemoveOPCItem(std::int32_t connection, std::int32_t group, std::int32_t item) {
  return guarded([&] {
    const auto c = find(connection);
    std::lock_guard lock(c->mutex);
    Group& g = c->group(group);
    const auto it = g.items.find(item);
    if (it == g.items.end()) throw Failure("unknown item handle " + std::to_string(item));
    // A copy, because erasing the entry destroys the item whose monitored id is still needed for
    // the server call.
    const Item removed = it->second;
    // The handle goes whatever the server says: a dead server must not pin it.
    g.items.erase(it);
    c->client->deleteMonitoredItem(g.subscriptionId, removed.monitoredItemId, static_cast<std::uint32_t>(item));
    return 0;
  });
}

OPC_EXPORT std::int32_t _RemoveOPCGroup(std::int32_t connection, std::int32_t group) {
  return guarded([&] {
    const auto c = find(connection);
    std::lock_guard lock(c->mutex);
    // The id is taken out first, since erasing the group destroys it together with its items. As
    // with an item, the handle is gone even if the server call then fails.
    const std::uint32_t subscription = c->group(group).subscriptionId;
    c->groups.erase(group);
    c->client->deleteSubscription(subscription);
    return 0;
  });
}

OPC_EXPORT std::int32_t _DisconnectOPC(std::int32_t connection) {
  return guarded([&] {
    // Declared outside the block so the connection outlives its table entry, and before the lock
    // on its mutex so that the lock is released before the connection can be destroyed.
    std::shared_ptr<Connection> c;
    {
      Registry& r = registry();
      std::lock_guard lock(r.mutex);
      const auto it = r.connections.find(connection);
      if (it == r.connections.end()) throw Failure("unknown connection handle " + std::to_string(connection));
      c = std::move(it->second);
      // Once the entry is gone, new calls with this handle fail as unknown. The registry lock ends
      // here, so closing the session does not hold up other connections.
      r.connections.erase(it);
    }
    std::lock_guard lock(c->mutex);
    c->client->close();
    c->client.reset();
    return 0;
  });
}
