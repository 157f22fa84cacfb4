! Writes the table text_numbers_edits.txt: what gfortran's F and E edits give for single-
! precision values in the layouts the numbers-as-text routines choose.
!   gfortran -ffree-line-length-none text_numbers_edits.f90 -o gen && ./gen > text_numbers_edits.txt
! Section W: a value written in a field of w columns (1..40), fixed point Fw.d with
!   d = w - f (f counts the digits before the point, from the value shifted by 0.001) or,
!   when the value is too large for the field, the exponent form Ew.d, d = w - 6 - s, at
!   least 1 (s = 1 for a negative shifted value).
! Section D: the decimal forms of a value, '+' F7.3 and F8.4, '+' F9.4 and F10.4.
! Each line: the bits of the value in hexadecimal, the width or section data, and the
! text between bars.
program text_numbers_edits
  implicit none
  real :: values(44)
  real :: x, y, m, lim
  integer :: i, w, s, f, d
  character(len=40) :: t
  character(len=20) :: fm
  values = [5.0, 123.456, -2.5, 1.0e9, 0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 9.999, 10.0, &
            99.9996, -99.9996, 0.001, -0.001, -0.0005, 0.0004, 1.0e-5, -3.0e-7, 1.0e-40, &
            3.4028235e38, -3.4028235e38, 1.0e30, -1.0e30, 123456.789, -123456.789, 7.0e6, &
            99999.99, 999999.9, 1.0e7, -1.0e7, 0.1, -0.1, 0.123, 2.0/3.0, -1.0/3.0, &
            12345678.0, 1.0e15, 1.0e16, -9.87654e20, 0.0625, 0.875, 65536.0]
  do i = 1, size(values)
    x = values(i)
    do w = 1, 40
      y = x + 0.001
      if (y > 0.0) then
        s = 0
        m = y
      else
        s = 1
        m = abs(y)
      end if
      ! The exact limit 10^(w-1-s) - 1; in double precision it is exact up to 10^15, and
      ! above 2^24 every single-precision value is an integer, so compare digit counts.
      if (w - 1 - s < 0) then
        lim = -1.0
        f = -1
      else if (w - 1 - s <= 15) then
        f = merge(1, 0, dble(m) > 10.0d0**(w - 1 - s) - 1.0d0)
      else
        f = merge(1, 0, dble(m) >= 10.0d0**(w - 1 - s))
      end if
      if (f /= 0) then
        d = w - 6 - s
        if (d < 1) d = 1
        write(fm, '("(E",i0,".",i0,")")') w, d
      else
        f = 2
        do
          m = m / 10.0
          f = f + 1
          if (.not. (m > 1.0)) exit
        end do
        d = w - f
        if (d < 0) d = 0
        write(fm, '("(F",i0,".",i0,")")') w, d
      end if
      t = ' '
      write(t, fm) x
      print '("W ",z8.8,1x,i0,1x,"|",a,"|")', x, w, t(1:w)
    end do
  end do
  do i = 1, size(values)
    x = values(i)
    t = ' '
    write(t, '("+",f7.3,"|",f8.4,"|+",f9.4,"|",f10.4)') x, x, x, x
    print '("D ",z8.8,1x,"|",a,"|")', x, trim(t)
  end do
end program
