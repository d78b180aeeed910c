// The generator's passwords: each whole and of every kind, none alike, and each character as
// likely as chance says among all passwords that hold every kind.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "generate/password_generator.h"
#include "os/seam.h"

namespace lv {
namespace {

constexpr int kPasswords = 10000;
constexpr int kKinds = static_cast<int>(kPasswordKinds.size());

double AlphabetSize() {
    double size = 0;
    for (const auto kind : kPasswordKinds) {
        size += static_cast<double>(kind.size());
    }
    return size;
}

// The chance that draws uniform over the alphabet hit every kind in kinds (a set of bits), by
// inclusion and exclusion over the kinds they miss.
double HitsEvery(int kinds, int draws) {
    const double n = AlphabetSize();
    double chance = 0;
    for (int missed = 0; missed < 1 << kKinds; ++missed) {
        if ((missed & ~kinds) != 0) {
            continue;
        }
        double left = n;
        int sign = 1;
        for (int k = 0; k < kKinds; ++k) {
            if ((missed >> k & 1) != 0) {
                left -= static_cast<double>(kPasswordKinds[k].size());
                sign = -sign;
            }
        }
        chance += sign * std::pow(left / n, draws);
    }
    return chance;
}

// A character of kind k at a given place, given that the password holds every kind: the other
// places must hold the other kinds.
double ChanceOfEach(int k) {
    const int all = (1 << kKinds) - 1;
    const int length = static_cast<int>(kPasswordLength);
    return HitsEvery(all & ~(1 << k), length - 1) / AlphabetSize() / HitsEvery(all, length);
}

// Pearson's statistic of counts against kinds' chances, over total characters.
double ChiSquare(const std::map<char, int>& counts, double total) {
    double chi = 0;
    for (int k = 0; k < kKinds; ++k) {
        const double expected = total * ChanceOfEach(k);
        for (const char c : kPasswordKinds[k]) {
            const auto found = counts.find(c);
            const double seen = found == counts.end() ? 0 : found->second;
            chi += (seen - expected) * (seen - expected) / expected;
        }
    }
    return chi;
}

// Six standard deviations out in the statistic's law (Wilson and Hilferty's cube root, which is
// all but normal): chance never reaches it, a skew of a few percent in one character does.
double ChiSquareBound() {
    const double freedom = AlphabetSize() - 1;
    const double spread = 2 / (9 * freedom);
    return freedom * std::pow(1 - spread + 6 * std::sqrt(spread), 3);
}

class PasswordGeneratorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int i = 0; i < kPasswords; ++i) {
            passwords.push_back(GeneratePassword());
        }
    }
    static std::vector<std::string> passwords;
};

std::vector<std::string> PasswordGeneratorTest::passwords;

TEST_F(PasswordGeneratorTest, EachHasTheLengthAndEveryKindAndNoTwoAreAlike) {
    const std::set<std::string> distinct(passwords.begin(), passwords.end());
    EXPECT_EQ(distinct.size(), passwords.size());
    std::string alphabet;
    for (const auto kind : kPasswordKinds) {
        alphabet += kind;
    }
    for (const std::string& password : passwords) {
        ASSERT_EQ(password.size(), kPasswordLength) << password;
        ASSERT_EQ(password.find_first_not_of(alphabet), std::string::npos) << password;
        for (const auto kind : kPasswordKinds) {
            ASSERT_NE(password.find_first_of(kind), std::string::npos) << password << " " << kind;
        }
    }
}

TEST_F(PasswordGeneratorTest, EachCharacterIsAsLikelyAsChanceSays) {
    double total = 0;
    for (int k = 0; k < kKinds; ++k) {
        total += static_cast<double>(kPasswordKinds[k].size()) * ChanceOfEach(k);
    }
    ASSERT_NEAR(total, 1, 1e-12) << "the chances of all characters at a place";

    std::map<char, int> everywhere;
    std::vector<std::map<char, int>> atPlace(kPasswordLength);
    for (const std::string& password : passwords) {
        for (std::size_t i = 0; i < password.size(); ++i) {
            ++everywhere[password[i]];
            ++atPlace[i][password[i]];
        }
    }
    const double bound = ChiSquareBound();
    EXPECT_LT(ChiSquare(everywhere, double(kPasswords) * kPasswordLength), bound);
    // A generator that puts a kind at a fixed place is skewed there, not overall.
    for (std::size_t i = 0; i < kPasswordLength; ++i) {
        EXPECT_LT(ChiSquare(atPlace[i], kPasswords), bound) << "at place " << i;
    }
}

TEST(PasswordGeneratorFailureTest, AFailingSystemGeneratorRaisesAndGivesNoPassword) {
    os::seam::Reset();
    const auto failure = std::make_error_code(std::errc::io_error);
    os::seam::FailAt(os::seam::Call::random, 1, failure);
    std::string password = "none";
    try {
        password = GeneratePassword();
        ADD_FAILURE() << "a password from a failed generator: " << password;
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), failure);
    }
    EXPECT_EQ(password, "none");
    EXPECT_EQ(os::seam::Calls(), std::vector<os::seam::Call>{os::seam::Call::random});
    os::seam::Reset();
}

}  // namespace
}  // namespace lv
