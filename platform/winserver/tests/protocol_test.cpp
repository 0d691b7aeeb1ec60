// The protocol's table decides what each request is answered with: a program that asks with the
// wrong kind of call, or a server handler that answers with the wrong struct, does not compile.
#include "hu/desktop_link.h"
#include "hu/desktop_protocol.h"
#include "platform/winserver/reply.h"

#include <gtest/gtest.h>

#include <concepts>
#include <optional>
#include <type_traits>

namespace {

using namespace hu::desk;

template <class R>
concept Callable = requires(const R& request) {
  Call(request);
};
template <class R>
concept Notifiable = requires(const R& request) {
  Notify(request);
};
template <class R>
concept NotifiableWithFile = requires(const R& request, int file) {
  Notify(request, file);
};
template <class R>
concept Answerable = requires {
  typename winserver::Reply<R>;
};

template <class... Requests>
constexpr bool OpsDistinct(const Protocol<Requests...>&) {
  const uint16_t ops[] = {static_cast<uint16_t>(Requests::Type::kOp)...};
  for (size_t i = 0; i < sizeof...(Requests); ++i)
    for (size_t j = i + 1; j < sizeof...(Requests); ++j)
      if (ops[i] == ops[j]) return false;
  return true;
}

TEST(DesktopProtocol, ACallIsAnsweredWithTheStructItsDeclarationNamesAndNoOther) {
  static_assert(std::same_as<decltype(Call(GetWindow{})), std::optional<WindowAnswer>>);
  static_assert(std::same_as<decltype(Call(PlaceWindow{})), std::optional<WindowOrder>>);
  static_assert(std::same_as<decltype(Call(FlipOverlay{})), std::optional<Ack>>);
  // The server's handler of a call returns its answer: another struct does not convert.
  static_assert(std::is_convertible_v<WindowAnswer, winserver::Reply<GetWindow>>);
  static_assert(!std::is_convertible_v<HandleAnswer, winserver::Reply<GetWindow>>);
  static_assert(!std::is_constructible_v<winserver::Reply<GetWindow>, HandleAnswer>);
  static_assert(!std::is_constructible_v<winserver::Reply<FlipOverlay>, ObjectCallAnswer>);
  // A notice has no answer to give.
  static_assert(!Answerable<RemoveWindow> && !Answerable<SetOverlay> && Answerable<FlipOverlay>);
}

TEST(DesktopProtocol, ARequestIsSentAsTheKindItIsDeclared) {
  static_assert(Callable<GetWindow> && !Notifiable<GetWindow> && !NotifiableWithFile<GetWindow>);
  static_assert(Notifiable<RemoveWindow> && !Callable<RemoveWindow>);
  static_assert(Notifiable<ObjectReport> && !Callable<ObjectReport> && Callable<ObjectCall> && !Notifiable<ObjectCall>);
  static_assert(Callable<Input> && !Notifiable<Input> && Notifiable<PostInput> && !Callable<PostInput>);
  // A notice that carries a file is never sent without one.
  static_assert(NotifiableWithFile<AttachSurface> && !Notifiable<AttachSurface>);
  static_assert(!NotifiableWithFile<SurfaceChanged>);
  // Answers and the requests between two programs are not the server's requests.
  static_assert(!Callable<WindowAnswer> && !Notifiable<TouchNotice> && !Callable<PeerSend> && !Notifiable<PeerPost>);
  static_assert(std::same_as<AnswerOf<PeerSend>, PeerReply> && std::same_as<AnswerOf<PeerPost>, Notice>);
}

TEST(DesktopProtocol, EveryRequestTravelsUnderAnOpOfItsOwn) {
  EXPECT_TRUE(OpsDistinct(ServerProtocol{}));
  EXPECT_TRUE(OpsDistinct(PeerProtocol{}));
}

}  // namespace
