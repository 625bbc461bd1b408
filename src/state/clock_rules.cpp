#include "state/clock_rules.h"

#include <algorithm>

#include "engine/base/log.h"
#include "state/coin_math.h"
#include "state/data_manager.h"
#include "state/time_math.h"
#include "state/utils.h"
#include "state/visitor_rules.h"

namespace clock_rules {

bool boostRuns(int64_t start, int64_t now) {
    return now < timeline::add(start, FEVER_LENGTH);
}

int64_t boostTimeLeft(int64_t start, int64_t now) {
    return timeline::between(timeline::add(start, FEVER_LENGTH), now);
}

bool shareAllowed(int64_t lastShare, int64_t now) {
    return timeline::add(lastShare, SHARE_COOLDOWN) < now;
}

int64_t shareWait(int64_t lastShare, int64_t now) {
    return timeline::between(timeline::add(lastShare, SHARE_COOLDOWN), now);
}

bool princessVisiting(int64_t arrival, int64_t now) {
    return arrival < now && now < timeline::add(arrival, PRINCESS_STAY);
}

bool princessAngry(int64_t arrival, int64_t now) {
    return timeline::add(arrival, PRINCESS_ANGER) < now;
}

int64_t princessLeaves(int64_t arrival) {
    return timeline::add(arrival, PRINCESS_STAY);
}

int64_t nextPrincessArrival(int64_t now) {
    return timeline::add(now, PRINCESS_PAUSE);
}

bool owlDue(int64_t owlTime, int64_t princessArrival, int64_t now) {
    return !princessVisiting(princessArrival, now) && owlTime < now;
}

int addToStock(int stock) {
    return stock >= REWARD_STOCK_LIMIT - 1 ? REWARD_STOCK_LIMIT : stock + 1;
}

bool loginBonusDue(int64_t lastDate, int64_t today) {
    return lastDate < today;
}

int nextLoginBonusNum(int position) {
    return position > 4 ? 0 : position + 1;
}

bool movieGivesShield(uint32_t draw) {
    return draw % 4 != 0;
}

}  // namespace clock_rules

using namespace clock_rules;

namespace {

// Princess visits while the app was away that are played through one by one, at most.
constexpr int MAX_PLAYED_VISITS = 4096;

}  // namespace

bool DataManager::startFeverTime() {
    if (_feverPoint <= 0) {
        return false;
    }
    --_feverPoint;
    _feverStartTime = now();
    return true;
}

bool DataManager::getFeverFlg() const {
    return boostRuns(_feverStartTime, now());
}

int64_t DataManager::getFeverTimeLeft() const {
    return boostTimeLeft(_feverStartTime, now());
}

void DataManager::startSnsFever() {
    _snsFeverTime = now();
}

bool DataManager::getSnsFeverFlg() const {
    return boostRuns(_snsFeverTime, now());
}

int64_t DataManager::getSnsFeverTimeLeft() const {
    return boostTimeLeft(_snsFeverTime, now());
}

bool DataManager::getSendSnsFlg() const {
    return shareAllowed(_snsFeverTime, now());
}

std::string DataManager::getNextSnsTime() const {
    return Utils::intToMS(shareWait(_snsFeverTime, now()));
}

bool DataManager::startShield() {
    if (_shieldNum > 0 && _useShieldNum <= 0) {
        ++_useShieldNum;
        --_shieldNum;
        return true;
    }
    return false;
}

bool DataManager::shieldFlg() const {
    return _useShieldNum > 0;
}

void DataManager::useShield() {
    if (_useShieldNum > INT32_MIN) {
        --_useShieldNum;
    }
}

bool DataManager::getPrincessFlg() const {
    return !_devilFlg && princessVisiting(_nextPrincessTime, now());
}

bool DataManager::angryPrincess() const {
    return princessAngry(_nextPrincessTime, now());
}

int64_t DataManager::getRemovePrincessTime() const {
    return princessLeaves(_nextPrincessTime);
}

void DataManager::setNextPrincessTime(int64_t time) {
    setLocalNotification(time);
    _nextPrincessTime = time;
}

void DataManager::resetNextPrincessTime() {
    setNextPrincessTime(nextPrincessArrival(now()));
}

bool DataManager::getOwlFlg() const {
    return !_devilFlg && owlDue(_nextOwlTime, _nextPrincessTime, now());
}

void DataManager::resetOwlFlg() {
    _nextOwlTime = timeline::add(now(), OWL_PAUSE);
}

bool DataManager::getAdmobFlg() {
    if (!isOpenedItem(0, 0)) {
        engine::log::debug("return admob==========");
        return false;
    }
    const int64_t time = now();
    if (_nextAdmobTime < time) {
        engine::log::debug("true admob");
        _nextAdmobTime = timeline::add(time, INTERSTITIAL_PAUSE);
        return true;
    }
    engine::log::debug("false admob");
    return false;
}

bool DataManager::loginBonus() const {
    return loginBonusDue(_lastLoginBonusDate, today());
}

void DataManager::receivedLoginBonus() {
    _shieldNum = addToStock(_shieldNum);
    _lastLoginBonusDate = today();
    _loginBonusNum = nextLoginBonusNum(_loginBonusNum);
}

void DataManager::receivedMovieBonus() {
    engine::log::debug("received bonus");
    if (movieGivesShield(_random->next())) {
        _rewardShildFlg = true;
        _shieldNum = addToStock(_shieldNum);
    } else {
        _rewardFeverFlg = true;
        _feverPoint = addToStock(_feverPoint);
    }
}

void DataManager::addSleepNum() {
    const int64_t lastSave = _lastSaveTime;
    if (lastSave == 0) {
        return;
    }
    const int64_t time = now();
    if (lastSave > time) {
        return;
    }
    // What goes into the balance and what leaves it, as it happens, for the report of the time away.
    // The income taken back for a save made during a visit is no theft: a shield does not hold it
    // off and the coins robbed do not count it. It only lessens what the time away earned.
    // The sums are wider than the balance: at the counter stop each visit refills what the last
    // theft took, and a sum stopped at the limit would leave nothing of the credits once the take-back
    // is subtracted. Thousands of visits of at most the limit each stay far inside 128 bits.
    using Sum = unsigned __int128;
    Sum credited = 0;
    Sum takenBack = 0;
    Sum thefts = 0;
    auto credit = [this, &credited](uint64_t amount) {
        const uint64_t before = _coinNum;
        addCoinNum(amount);
        credited += _coinNum - before;
    };
    auto take = [this](uint64_t amount, Sum& counted) {
        const uint64_t before = _coinNum;
        _coinNum = coin::subtract(_coinNum, amount);
        counted += before - _coinNum;
    };
    auto coins = [](Sum sum) { return sum > coin::LIMIT ? coin::LIMIT : static_cast<uint64_t>(sum); };
    const int shieldsBefore = _useShieldNum;
    const int64_t arrivalBefore = _nextPrincessTime;
    const int64_t arrival = _nextPrincessTime;
    // Nothing below changes what the areas earn a second, so the sum over the areas is taken once
    // rather than at each of the thousands of visits.
    const double rate = getAddNumAll();
    if (timeline::add(arrival, PRINCESS_STAY) >= time) {
        const int64_t away = timeline::between(time, lastSave);
        // The income is narrowed to single precision before it is counted, as it always was.
        const float amount = static_cast<float>(rate * static_cast<double>(away));
        engine::log::debug("addtime === %lld", static_cast<long long>(away));
        engine::log::debug("addnum == %f", static_cast<double>(amount));
        credit(coin::fromDouble(static_cast<double>(amount)));
    } else {
        if (lastSave > arrival) {
            engine::log::debug("princess true");
            const uint64_t amount = coin::multiply(
                coin::fromDouble(rate), static_cast<uint64_t>(timeline::between(lastSave, arrival)));
            take(amount, takenBack);
        } else {
            engine::log::debug("princess else");
            credit(coin::multiply(coin::fromDouble(rate),
                                  static_cast<uint64_t>(timeline::between(arrival, lastSave))));
        }
        int64_t visitEnd = timeline::add(arrival, PRINCESS_STAY);
        int visits = 0;
        do {
            credit(coin::fromDouble(rate * 14400.0));
            if (_useShieldNum >= 1) {
                --_useShieldNum;
            } else {
                const uint64_t stolen = visitor_rules::princessTakeWhileAway(_coinNum);
                take(stolen, thefts);
                _robbingCoin = coin::add(_robbingCoin, stolen);
                engine::log::debug("hime minus = %llu", static_cast<unsigned long long>(stolen));
            }
            visitEnd = timeline::add(visitEnd, PRINCESS_PERIOD);
            if (++visits == MAX_PLAYED_VISITS && visitEnd < time) {
                // The visits after these many are not played through: the coins have long settled
                // where each theft takes back what the visit brought. Only the count of visits moves
                // on, to the first visit that has not ended, so that the time away costs no more
                // work than this.
                const int64_t left = timeline::between(time, visitEnd);
                visitEnd =
                    timeline::add(visitEnd, (left / PRINCESS_PERIOD + (left % PRINCESS_PERIOD != 0 ? 1 : 0)) *
                                                PRINCESS_PERIOD);
            }
        } while (visitEnd < time);
        engine::log::debug("endtime %s ", Utils::intToTime(visitEnd).c_str());
        engine::log::debug("now %s ", Utils::intToTime(now()).c_str());
        setLocalNotification(visitEnd - PRINCESS_STAY);
        _nextPrincessTime = visitEnd - PRINCESS_STAY;
    }
    reportOffline(timeline::between(time, lastSave), credited > takenBack ? coins(credited - takenBack) : 0,
                  coins(thefts), shieldsBefore, arrivalBefore);
    save();
}

void DataManager::reportOffline(int64_t away, uint64_t earned, uint64_t stolen, int shieldsBefore,
                                int64_t arrivalBefore) {
    OfflineReport report;
    report.awaySeconds = away;
    report.earnedCoins = earned;
    report.stolenCoins = stolen;
    report.shieldsUsed = shieldsBefore - _useShieldNum;
    report.princessVisits = _nextPrincessTime > arrivalBefore
                                ? static_cast<int>(std::min<int64_t>(
                                      (_nextPrincessTime - arrivalBefore) / PRINCESS_PERIOD, INT32_MAX))
                                : 0;
    const bool visited = report.stolenCoins > 0 || report.shieldsUsed > 0;
    if (!visited && (away < OFFLINE_REPORT_MIN_AWAY || report.earnedCoins == 0)) {
        return;
    }
    if (_offlineReport) {
        report.awaySeconds = timeline::add(report.awaySeconds, _offlineReport->awaySeconds);
        report.earnedCoins = coin::add(report.earnedCoins, _offlineReport->earnedCoins);
        report.stolenCoins = coin::add(report.stolenCoins, _offlineReport->stolenCoins);
        report.princessVisits = static_cast<int>(
            std::min<int64_t>(int64_t{report.princessVisits} + _offlineReport->princessVisits, INT32_MAX));
        report.shieldsUsed += _offlineReport->shieldsUsed;
    }
    _offlineReport = report;
}
