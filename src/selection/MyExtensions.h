#pragma once
// Two operations on any indexable list (size() and operator[] that reads and writes, elements of any
// type): Shuffle puts the elements into a random order in place, Swap exchanges two of them.
//
// Called like the list's own operations as far as C++ goes: the free functions Shuffle(list) and
// Swap(list, i, j) in namespace chicane (found by ordinary lookup from game code, and by argument lookup
// for lists of chicane types). MyExtensions holds the same two as static members.
//
// Shuffle draws j from the whole list on every step (0 .. count - 1, also positions already visited),
// not only from i onwards: the n^n equally likely draw sequences do not map evenly onto the n! orders,
// so the result is deliberately not uniform. Draws come from the engine's shared random source.
#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/engine/Random.h"

namespace chicane {

template <class L>
concept IndexableList = requires(L& list, std::size_t i) {
    { list.size() } -> std::convertible_to<std::size_t>;
    list[i];
    list[i] = list[i];
};

namespace detail {
// The element type held by value: the list's value_type where it has one (so proxy references such as
// std::vector<bool>'s are copied as values), else the decayed element.
template <class L>
struct ListElement {
    using type = std::remove_cvref_t<decltype(std::declval<L&>()[std::size_t{}])>;
};
template <class L>
requires requires { typename L::value_type; }
struct ListElement<L> {
    using type = typename L::value_type;
};
}  // namespace detail

struct MyExtensions {
    // Reads a = list[i], then b = list[j]; writes list[i] = b, then list[j] = a. i == j changes nothing.
    // Indices must be inside the list.
    template <IndexableList L>
    static void Swap(L& list, int i, int j) {
        using T = typename detail::ListElement<L>::type;
        T a = list[static_cast<std::size_t>(i)];
        T b = list[static_cast<std::size_t>(j)];
        list[static_cast<std::size_t>(i)] = std::move(b);
        list[static_cast<std::size_t>(j)] = std::move(a);
    }

    // For i = 0 while i is below the count (read again before every step): j = Random::Range(0, count),
    // then Swap(list, i, j). Draws exactly count integers; an empty list draws none.
    template <IndexableList L>
    static void Shuffle(L& list) {
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            int j = Random::Range(0, static_cast<int>(list.size()));
            Swap(list, i, j);
        }
    }
};

template <IndexableList L>
void Shuffle(L& list) {
    MyExtensions::Shuffle(list);
}

template <IndexableList L>
void Swap(L& list, int i, int j) {
    MyExtensions::Swap(list, i, j);
}

}  // namespace chicane
