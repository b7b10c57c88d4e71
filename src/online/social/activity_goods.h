#pragma once

#include <cstdint>
#include <string>

#include "engine/base/bytes.h"
#include "engine/tasks/task.h"

/// Goods that belong to a game, asked about by its scripts: what they are, whether a player owns one, and buying one.
/// Each answer is an event of the asking script's world. Main thread only.
namespace qv::ActivityGoods {

/// What a raw request asks, which decides how its answer is read.
enum class Kind : int32_t { Info = 0, Owner = 1, Buy = 2 };

/// The answer event gets the file names of the goods: of each part of a set, or of the goods themselves.
void GetGoodsInfo(int64_t goodsId, const std::string& event, int32_t owner);
/// The answer event gets whether the player owns them.
void GetPlayerProductInfo(const std::string& account, int64_t goodsId, const std::string& event, int32_t owner);
/// The answer event gets whether the purchase went through.
void AcquireGoods(const std::string& account, int64_t goodsId, const std::string& event, int32_t owner);
/// Posts a script's own request. The path must be one of the service's: "info", "isOwner" or "buy"; any other is
/// refused with an event without arguments, since it would reach another route of the gateway.
RunningTask Send(const std::string& path, const Bytes& request, Kind kind, const std::string& event, int32_t owner);
/// What `Send` does, as a task that has not started: for a caller that runs it in a scope of its own.
Task GetServerGoodsInfo(std::string path, Bytes request, Kind kind, std::string event, int32_t owner);

/// Drops the answers still to come.
void Reset();

}  // namespace qv::ActivityGoods
