! Writes a table of random real output cases (G, E, EN, ES, D and F editing, with and without
! Ee, nP and SP), one case a line:
!   FORMAT <tab> r4|r8 <tab> HEX BITS <tab> IOSTAT <tab> [RECORD]
! The record is empty when the write failed (IOSTAT > 0). The random numbers come from a fixed
! Park-Miller generator, so the table is the same on every run.
program format_random_cases
  use, intrinsic :: iso_fortran_env, only: int64
  implicit none
  integer, parameter :: dp = kind(1.0d0), i8 = int64
  integer, parameter :: tab = 21
  integer(i8) :: state = 20261219_i8
  character(len=256) :: path

  call get_command_argument(1, path)
  open(tab, file=trim(path), status='replace', action='write')
  write(tab, '(a)') '# Random real output cases written by scripts/fortran/generate_format_tables.sh.'
  write(tab, '(a)') '# FORMAT <tab> r4|r8 <tab> BITS <tab> IOSTAT <tab> [RECORD]'
  call series('G', 11000)
  call series('E', 3000)
  call series('D', 1000)
  call series('EN', 3000)
  call series('ES', 3000)
  call series('F', 3000)
  close(tab)

contains

  ! A uniform integer in lo..hi.
  integer function pick(lo, hi)
    integer, intent(in) :: lo, hi
    state = mod(state * 48271_i8, 2147483647_i8)
    pick = lo + int(mod(state, int(hi - lo + 1, i8)))
  end function

  ! The decimal text of a random value: a run of random digits, or a value next to a rounding
  ! boundary (digits ending in 9s or in a 5), with a random exponent and sign.
  function value_text() result(text)
    character(len=64) :: text
    character(len=40) :: digits
    integer :: n, k, kind_of_value, exponent
    kind_of_value = pick(1, 10)
    n = pick(1, 18)
    digits = ''
    do k = 1, n
      digits(k:k) = achar(iachar('0') + pick(0, 9))
    end do
    if (kind_of_value >= 7) then
      ! 9s then a tail: 9.9995, 99.996, 0.99999..., the values that carry into the next power
      do k = 1, pick(1, n)
        digits(k:k) = '9'
      end do
      if (kind_of_value >= 9 .and. n < 40) then
        n = n + 1
        digits(n:n) = '5'
      end if
    end if
    if (digits(1:1) == '0') digits(1:1) = achar(iachar('1') + pick(0, 8))
    select case (pick(1, 6))
    case (1)
      exponent = pick(-300, 300)
    case (2)
      exponent = pick(-40, 40)
    case default
      exponent = pick(-12, 12)
    end select
    if (pick(1, 40) == 1) then
      text = '0.0'
    else
      write(text, '(a,a,a,i0)') '0.', digits(1:n), 'E', exponent
    end if
    if (pick(0, 1) == 1) text = '-' // text
  end function

  ! A random format of one descriptor; w is its width (0 for the shortest field).
  function descriptor(letter, w) result(f)
    character(*), intent(in) :: letter
    integer, intent(out) :: w
    character(len=48) :: f
    character(len=40) :: body
    integer :: d, e
    ! Mostly widths that hold the digits asked for, some a little short of them.
    d = pick(0, 18)
    if (letter /= 'G' .and. letter /= 'F') d = pick(0, 12)
    w = d + pick(4, 14)
    if (pick(1, 8) == 1) w = pick(1, 32)
    if ((letter == 'G' .and. pick(1, 8) == 1) .or. (letter == 'F' .and. pick(1, 10) == 1)) w = 0
    if (w == 0 .and. letter == 'G' .and. pick(1, 4) == 1) then
      write(body, '(a,i0)') letter, w
    else
      write(body, '(a,i0,a,i0)') letter, w, '.', d
    end if
    if (letter /= 'F' .and. letter /= 'D' .and. w > 0 .and. pick(1, 4) == 1) then
      e = pick(1, 4)
      write(body, '(a,a,i0)') trim(body), 'E', e
    end if
    f = '('
    if (pick(1, 6) == 1) f = trim(f) // 'SP,'
    if (pick(1, 4) == 1) write(f, '(a,i0,a)') trim(f), pick(-3, 3), 'P,'
    f = trim(f) // trim(body) // ')'
  end function

  subroutine series(letter, count)
    character(*), intent(in) :: letter
    integer, intent(in) :: count
    integer :: c, ios, w, n
    character(len=48) :: f
    character(len=64) :: text
    character(len=512) :: record
    character(len=16) :: bits
    character(len=2) :: kind_name
    real(dp) :: x
    real :: y
    do c = 1, count
      f = descriptor(letter, w)
      text = value_text()
      record = ''
      if (pick(1, 3) == 1) then
        read(text, *) y
        write(record, trim(f), iostat=ios) y
        kind_name = 'r4'
        write(bits, '(z8.8)') transfer(y, 0)
      else
        read(text, *) x
        write(record, trim(f), iostat=ios) x
        kind_name = 'r8'
        write(bits, '(z16.16)') transfer(x, 0_i8)
      end if
      ! A field of width w fills w columns, trailing blanks included; a field of width zero
      ! has no blanks around it.
      n = w
      if (w == 0) n = len_trim(record)
      if (ios /= 0) n = 0
      write(tab, '(9a,i0,4a)') trim(f), achar(9), kind_name, achar(9), trim(bits), achar(9), &
           '', '', '', ios, achar(9), '[', record(1:n), ']'
    end do
  end subroutine

end program format_random_cases
