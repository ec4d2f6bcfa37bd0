// What a saved item is, worked out from the type of the member that holds it.
//
// A member registered for save states is a run of elements of one size, in
// one block or in equal blocks at a fixed distance (one member of each entry
// of an array of structures).  save_shape_of reads all of that from the
// type, so that changing a member's type changes its saved size with it:
//
//     scalars, bools and enums          one element of the type's size
//     T[N], T[N][M], std::array<T, N>   N (times M) elements of T
//     std::vector<T>                    its elements, as many as it holds
//     S (&)[N] with a member M S::*     N blocks, sizeof(S) apart
//
// A save_range says which values a loaded element may hold; an item with
// one is checked in the incoming state before anything is applied.
#pragma once

#include "osdcomm.h"

#include <array>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

// The values a loaded element may hold, both ends included.  The default
// accepts anything.
struct save_range
{
	s64 low = 0;
	s64 high = -1;
	bool has_marker = false;   // one value outside the range that means "none"
	s64 marker = 0;

	constexpr bool any() const { return high < low; }
	constexpr bool holds(s64 value) const { return any() || (value >= low && value <= high) || (has_marker && value == marker); }

	// the same range, also taking the one value that marks "none" or "not set"
	constexpr save_range or_marker(s64 value) const
	{
		save_range range = *this;
		range.has_marker = true;
		range.marker = value;
		return range;
	}

	// low to high, both included
	static constexpr save_range between(s64 low, s64 high) { return save_range{ low, high }; }
	// an index into a table of that many entries
	static constexpr save_range index_of(s64 count) { return save_range{ 0, count - 1 }; }
	// a count, a size or a clock: zero up to the largest value that is usable
	static constexpr save_range up_to(s64 high) { return save_range{ 0, high }; }
};

// One item as the registry records it: where its data is and how it is cut.
struct save_shape
{
	void *base;
	u8 element_size;
	u32 element_count;
	u32 block_count;
	u32 stride;
	bool is_signed;   // how a range compares the element
	bool is_float;    // floating point: never given a range

	// The stride a single block records in the layout signature.  It
	// means nothing for one block, but a few layouts have always recorded
	// 0 or 1 there, and their states stay loadable only if it stays.
	constexpr save_shape with_stride(u32 recorded) const
	{
		save_shape shape = *this;
		shape.stride = recorded;
		return shape;
	}
};

namespace save_types {

// the element type and number of elements of a member type
template <typename T, typename = void>
struct element_of
{
	using type = T;
	static constexpr std::size_t count = 1;
};

template <typename T, std::size_t N>
struct element_of<T[N]>
{
	using type = typename element_of<T>::type;
	static constexpr std::size_t count = N * element_of<T>::count;
};

template <typename T, std::size_t N>
struct element_of<std::array<T, N>>
{
	using type = typename element_of<T>::type;
	static constexpr std::size_t count = N * element_of<T>::count;
};

// The number type an element is stored as: a number as itself, an enum as
// its underlying type, and a small value class (a packed colour) as the
// number it names as its stored_type.
template <typename T, typename = void>
struct stored_as { using type = T; };

template <typename T>
struct stored_as<T, std::enable_if_t<std::is_enum_v<T>>> { using type = std::underlying_type_t<T>; };

template <typename T>
struct stored_as<T, std::void_t<typename T::stored_type>> { using type = typename T::stored_type; };

template <typename E>
constexpr save_shape shape(void *base, std::size_t count, std::size_t blocks, std::size_t stride)
{
	using stored = typename stored_as<E>::type;
	static_assert(std::is_arithmetic_v<stored> && (sizeof(stored) == sizeof(E)) && std::is_trivially_copyable_v<E>, "a saved element is a number, a bool, an enum or a value class stored as a number");
	static_assert(sizeof(E) == 1 || sizeof(E) == 2 || sizeof(E) == 4 || sizeof(E) == 8, "a saved element is 1, 2, 4 or 8 bytes");
	return save_shape{ base, u8(sizeof(E)), u32(count), u32(blocks), u32(stride),
			std::is_signed_v<stored>, std::is_floating_point_v<stored> };
}

} // namespace save_types

// a member: scalar, enum or fixed array of them
template <typename T>
constexpr save_shape save_shape_of(T &value)
{
	using element = typename save_types::element_of<std::remove_cv_t<T>>::type;
	constexpr std::size_t count = save_types::element_of<std::remove_cv_t<T>>::count;
	return save_types::shape<element>(const_cast<std::remove_cv_t<T> *>(&value), count, 1, sizeof(element) * count);
}

// a vector sized before registration; its storage must not move afterwards
template <typename T, typename A>
save_shape save_shape_of(std::vector<T, A> &values)
{
	using element = typename save_types::element_of<T>::type;
	std::size_t const count = values.size() * save_types::element_of<T>::count;
	return save_types::shape<element>(values.data(), count, 1, sizeof(element) * count);
}

// a run of elements behind a pointer
template <typename T>
save_shape save_shape_of(T *values, std::size_t count)
{
	using element = typename save_types::element_of<T>::type;
	std::size_t const elements = count * save_types::element_of<T>::count;
	return save_types::shape<element>(values, elements, 1, sizeof(element) * elements);
}

// one member of every entry of an array of structures
template <typename S, std::size_t N, typename M>
save_shape save_shape_of(S (&structs)[N], M S::*member)
{
	using element = typename save_types::element_of<M>::type;
	constexpr std::size_t count = save_types::element_of<M>::count;
	return save_types::shape<element>(&(structs[0].*member), count, N, sizeof(S));
}

template <typename S, std::size_t N, typename M>
save_shape save_shape_of(std::array<S, N> &structs, M S::*member)
{
	using element = typename save_types::element_of<M>::type;
	constexpr std::size_t count = save_types::element_of<M>::count;
	return save_types::shape<element>(&(structs[0].*member), count, N, sizeof(S));
}
