// The event connection holder: one Unadvise for each Advise, whatever moves,
// reconnections and refusals happen in between.
#include "framework/EventConnection.h"

#include <gtest/gtest.h>

#include <olectl.h>

#include <set>

namespace {

// The two IIDs differ only in their first field, so kOtherEvents names a point this Source lacks.
const IID kEvents = {0x3a1f0c52, 0x7d4e, 0x4b61, {0x9a, 0x10, 0x2c, 0x55, 0x6e, 0x01, 0x7b, 0x33}};
const IID kOtherEvents = {0x3a1f0c53, 0x7d4e, 0x4b61, {0x9a, 0x10, 0x2c, 0x55, 0x6e, 0x01, 0x7b, 0x33}};

// A source with one connection point for kEvents, recording its live cookies.
class Source final : public IConnectionPointContainer, public IConnectionPoint {
public:
    // live holds the cookies advised and not yet unadvised, while unadviseCalls counts every
    // Unadvise, even one for an unknown cookie, so a repeated Unadvise shows as an extra count.
    std::set<DWORD> live;
    int unadviseCalls = 0;
    bool refuseAdvise = false;
    // Starts at 1 for the stack object; Release never deletes, so the tests compare refs with 1 to
    // prove every AddRef the holder took was released.
    ULONG refs = 1;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (iid == IID_IConnectionPoint)
            *out = static_cast<IConnectionPoint*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }

    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    // Only kEvents finds a point: this same object, with a reference added that the caller must
    // release.
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override
    {
        *point = nullptr;
        if (iid != kEvents)
            return CONNECT_E_NOCONNECTION;
        *point = this;
        AddRef();
        return S_OK;
    }

    STDMETHODIMP GetConnectionInterface(IID*) override { return E_NOTIMPL; }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer**) override { return E_NOTIMPL; }
    // Cookies count up from 1, so 0 never names a live connection; a refusal or a null sink hands
    // out no cookie.
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override
    {
        if (refuseAdvise || !sink)
            return CONNECT_E_CANNOTCONNECT;
        *cookie = m_next++;
        live.insert(*cookie);
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override
    {
        ++unadviseCalls;
        // erase gives 1 for a live cookie and 0 otherwise, so a second Unadvise of the same cookie
        // fails.
        return live.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    DWORD m_next = 1;
};

TEST(EventConnection, UnadvisesEachConnectionOnce)
{
    Source source;
    Source& sink = source; // any IUnknown will do as the sink
    {
        fw::EventConnection first(static_cast<IConnectionPointContainer*>(&source), kEvents,
                                  static_cast<IConnectionPointContainer*>(&sink));
        ASSERT_TRUE(first.IsConnected());
        // The first Advise here hands out cookie 1.
        EXPECT_EQ(source.live, std::set<DWORD>{first.Cookie()});

        // Moved: the new owner disconnects, the old one has nothing left.
        fw::EventConnection moved(std::move(first));
        EXPECT_FALSE(first.IsConnected());
        EXPECT_EQ(first.Cookie(), 0u);

        // Reconnecting drops the earlier connection first.
        fw::EventConnection second;
        ASSERT_TRUE(second.Connect(static_cast<IConnectionPointContainer*>(&source), kEvents,
                                   static_cast<IConnectionPointContainer*>(&sink)));
        const DWORD earlier = second.Cookie();
        ASSERT_TRUE(second.Connect(static_cast<IConnectionPointContainer*>(&source), kEvents,
                                   static_cast<IConnectionPointContainer*>(&sink)));
        // second's first Connect got cookie 2; the reconnect unadvised 2 before taking 3.
        EXPECT_EQ(source.live.count(earlier), 0u);

        // Assigned over: the target's own connection goes, the moved one stays.
        const DWORD kept = moved.Cookie();
        second = std::move(moved);
        // The assignment unadvises 3, the target's own cookie, and takes over 1 from moved.
        EXPECT_EQ(source.live, std::set<DWORD>{kept});
        EXPECT_EQ(second.Cookie(), kept);
    }
    EXPECT_TRUE(source.live.empty());
    // The three calls are cookie 2 on reconnecting, 3 on assignment and 1 when second leaves the
    // scope; first and moved hold nothing by then.
    EXPECT_EQ(source.unadviseCalls, 3) << "one Unadvise per Advise, none for moved-from holders";
    EXPECT_EQ(source.refs, 1u) << "no reference of the source kept";
}

TEST(EventConnection, ARefusedConnectionLeavesNothing)
{
    Source source;
    Source refusing;
    refusing.refuseAdvise = true;
    IUnknown* const sink = static_cast<IConnectionPointContainer*>(&source);
    const struct {
        const char* name;
        IUnknown* source;
        const IID& events;
        IUnknown* sink;
    } cases[] = {
        {"no source", nullptr, kEvents, sink},
        {"no sink", static_cast<IConnectionPointContainer*>(&source), kEvents, nullptr},
        {"no such point", static_cast<IConnectionPointContainer*>(&source), kOtherEvents, sink},
        {"advise refused", static_cast<IConnectionPointContainer*>(&refusing), kEvents, sink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fw::EventConnection connection;
        // Each case stops at or before Advise, so no cookie exists and no Unadvise is owed.
        EXPECT_FALSE(connection.Connect(c.source, c.events, c.sink));
        EXPECT_FALSE(connection.IsConnected());
    }
    EXPECT_TRUE(source.live.empty());
    EXPECT_EQ(source.unadviseCalls + refusing.unadviseCalls, 0);
    EXPECT_EQ(source.refs, 1u);
    EXPECT_EQ(refusing.refs, 1u);
}

} // namespace
