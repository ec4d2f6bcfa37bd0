// Block devices for file-system managers: a device of fixed-size blocks
// over a byte vector, with counted handles on its blocks.  A manager that
// builds a file system assigns the block size, then reads and writes the
// blocks through the handles; the bytes stay in the caller's vector.
#pragma once

#include "osdcomm.h"

#include <utility>
#include <vector>

namespace fs {

// an object kept alive by strong and weak handles; it is deleted when the
// last handle goes, and told when only weak handles remain
class refcounted_inner
{
public:
	refcounted_inner() = default;
	refcounted_inner(refcounted_inner const &) = delete;
	refcounted_inner &operator=(refcounted_inner const &) = delete;
	virtual ~refcounted_inner() = default;

	void add_ref() { m_ref++; }
	void add_weak() { m_weak_ref++; }
	// each returns true when its count reached 0 (the object may be gone)
	bool release_strong();
	bool release_weak();

	int strong_count() const { return m_ref; }
	int weak_count() const { return m_weak_ref; }

protected:
	virtual void strong_refs_gone() = 0;

private:
	int m_ref = 0;
	int m_weak_ref = 0;
};

// a strong or weak handle on a refcounted_inner
template <class T>
class refcounted_outer
{
public:
	explicit refcounted_outer(bool weak = false) : m_object(nullptr), m_is_weak_ref(weak) { }
	refcounted_outer(T *object, bool weak) : m_object(object), m_is_weak_ref(weak) { ref(); }
	refcounted_outer(refcounted_outer const &other) : m_object(other.m_object), m_is_weak_ref(other.m_is_weak_ref) { ref(); }
	refcounted_outer(refcounted_outer &&other) noexcept : m_object(std::exchange(other.m_object, nullptr)), m_is_weak_ref(other.m_is_weak_ref) { }
	virtual ~refcounted_outer() { release(); }

	refcounted_outer &operator=(refcounted_outer const &other)
	{
		if (this != &other)
		{
			T *const object = other.m_object;
			if (object)
				m_is_weak_ref ? object->add_weak() : object->add_ref();
			release();
			m_object = object;
		}
		return *this;
	}
	refcounted_outer &operator=(refcounted_outer &&other) noexcept
	{
		if (this != &other)
		{
			release();
			m_object = std::exchange(other.m_object, nullptr);
			m_is_weak_ref = other.m_is_weak_ref;
		}
		return *this;
	}

	T *operator->() const { return m_object; }
	T *get() const { return m_object; }
	explicit operator bool() const { return m_object != nullptr; }
	bool is_weak() const { return m_is_weak_ref; }

private:
	void ref()
	{
		if (m_object)
			m_is_weak_ref ? m_object->add_weak() : m_object->add_ref();
	}
	void release()
	{
		if (m_object && (m_is_weak_ref ? m_object->release_weak() : m_object->release_strong()))
			m_object = nullptr;
	}

	T *m_object;
	bool m_is_weak_ref;
};

// a device of blocks
class fsblk_t
{
public:
	class iblock_t : public refcounted_inner
	{
	public:
		explicit iblock_t(u32 size) : m_size(size) { }
		virtual u8 const *const_data() = 0;
		virtual u8 *data() = 0;
		u32 size() const { return m_size; }

	protected:
		u32 m_size;
	};

	using block_t = refcounted_outer<iblock_t>;

	virtual ~fsblk_t() = default;

	virtual void assign_block_size(u32 block_size) = 0;
	virtual u32 count_blocks() const = 0;
	// a handle on block n; std::out_of_range past the last block
	virtual block_t block_at(u32 n) = 0;
	virtual void fill_all(u8 value) = 0;
};

// a block device over a byte vector the caller owns
class fsblk_vec_t : public fsblk_t
{
public:
	class blk_t : public iblock_t
	{
	public:
		blk_t(u8 *data, u32 size) : iblock_t(size), m_data(data) { }
		u8 const *const_data() override { return m_data; }
		u8 *data() override { return m_data; }

	protected:
		void strong_refs_gone() override { }

	private:
		u8 *m_data;
	};

	explicit fsblk_vec_t(std::vector<u8> &data) : m_data(&data) { }

	void assign_block_size(u32 block_size) override { m_block_size = block_size; }
	// no blocks until a block size is assigned
	u32 count_blocks() const override { return m_block_size ? u32(m_data->size() / m_block_size) : 0; }
	block_t block_at(u32 n) override;
	void fill_all(u8 value) override;

private:
	u32 m_block_size = 0;
	std::vector<u8> *m_data;
};

} // namespace fs
