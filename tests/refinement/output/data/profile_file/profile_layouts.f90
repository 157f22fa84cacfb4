! Expected profile files of the small two-phase pattern of profile_file_test.cpp, written with
! the same formats from the same single-precision values:
!   gfortran -o /tmp/profile_layouts profile_layouts.f90 && /tmp/profile_layouts
! writes separate_rows.prf, combined_rows.prf and stepped.prf in the current directory.
program profile_layouts
  implicit none
  integer, parameter :: npts = 10, nref = 3
  real :: x(npts), y(npts), yc(npts), bk(npts), r(nref), pos(nref), diff
  integer :: ph(nref), h(nref), k(nref), l(nref), c(nref), ivk(nref), code(nref), i, tick
  real :: ymax, bmin, zero, sycos, sysin, zph(2), a, b, tt
  character(len=200) :: cell
  character(len=20) :: sg
  character(len=1) :: tb
  character(len=8) :: e
  tb = char(9)
  e = '        '
  sg = 'P n m a'
  do i = 1, npts
    x(i) = 10.0 + 0.5 * real(i - 1)
    y(i) = 100.0 + 13.5 * real(i)
    yc(i) = 95.0 + 12.25 * real(i)
    bk(i) = 20.0 + 0.5 * real(i)
  end do
  ymax = 250.0
  bmin = 20.5
  zero = 0.05
  sycos = 0.01
  sysin = -0.02
  zph = (/ 0.0, 0.01 /)
  r = (/ 10.7, 12.3, 13.1 /)
  ph = (/ 1, 1, 2 /)
  h = (/ 1, 1, 2 /)
  k = (/ 0, 1, 0 /)
  l = (/ 0, 1, -1 /)
  c = (/ 0, 1, 2 /)
  ivk = (/ 0, 0, 1 /)
  do i = 1, nref
    code(i) = ph(i) * 2**27 + c(i) * 2**24 + (h(i) + 128) * 2**16 + (k(i) + 128) * 2**8 + (l(i) + 128)
    tt = r(i) / 57.2958
    a = sycos
    b = sysin
    pos(i) = r(i) + zero + zph(ph(i)) + a * cos(tt / 2.0) + b * sin(tt)
  end do
  tick = int(ymax / 16.0)
  write (cell, '(A,3F10.5,3F10.4,A)') '  CELL: ', 8.47, 5.39, 6.95, 90.0, 90.0, 90.0, '   SPGR: '//sg

  open (17, file='separate_rows.prf', status='replace')
  call heading(17, '(5I6)')
  write (17, '(A)') ' 2Theta'//tb//'Yobs'//tb//'Ycal'//tb//'Yobs-Ycal'//tb//'Backg'//tb//'Posr'//tb//'(hkl)'//tb//'K'
  do i = 1, npts
    call point_row(17, i)
  end do
  do i = 1, nref
    write (17, '(F12.4,9A,I8,A,3I3,A,2I3)') pos(i), tb, e, tb, e, tb, e, tb, e, tb, tick * (1 - ph(i)), &
      tb//'(', h(i), k(i), l(i), ')'//tb, ivk(i), c(i)
  end do
  close (17)

  open (17, file='combined_rows.prf', status='replace')
  call heading(17, '(5I5)')
  write (17, '(A)') ' 2Theta'//tb//'Yobs'//tb//'Ycal'//tb//'Yobs-Ycal'//tb//'Backg'//tb//'Bragg'//tb//'Posr'//tb// &
    '(hkl)'//tb//'K'
  do i = 1, nref
    diff = (y(i) - yc(i))
    if (x(i) >= 11.0 .and. x(i) <= 12.0) diff = 0.0
    write (17, '(f12.4,4(a,f8.3),a,f12.4,a,i8,a,3i3,a,2i3)') x(i), tb, y(i), tb, yc(i), tb, diff - ymax / 4.0, tb, &
      bk(i) - bmin / 4.0, tb, pos(i), tb, tick * (1 - ph(i)), tb//'(', h(i), k(i), l(i), ')'//tb, ivk(i), c(i)
  end do
  do i = nref + 1, npts
    call point_row(17, i)
  end do
  close (17)

  open (17, file='stepped.prf', status='replace')
  write (17, '(A)') 'A test pattern'//'  '//trim(cell)
  write (17, '(A,F9.4)') '3111   1.0000', zero
  write (17, '(2F8.3,F8.5,2I8)') 14.5, 10.0, 0.5, 8, 0
  write (17, '(I3,I7,5F10.5)') 2, npts, 1.54056, 1.54439, zero, sycos, sysin
  write (17, '(16I5)') 2, 1, 0, 0
  write (17, '(8(F7.3,1X))') y
  write (17, '(8(F7.3,1X))') yc
  write (17, '(8I10)') code
  write (17, '(10F8.3)') r
  write (17, '(I8)') 1
  write (17, '(2F8.2)') 11.0, 12.0
  write (17, '(24I3)') ivk
  close (17)

contains

  subroutine heading(u, counts)
    integer, intent(in) :: u
    character(len=*), intent(in) :: counts
    write (u, '(A)') 'A test pattern'//'  '//trim(cell)
    write (u, '(I3,I7,5F12.5,I5)') 2, npts, 1.54056, 1.54439, zero, sycos, sysin, 0
    write (u, counts) 2, 1, 0, 0, 1
    write (u, '(2F14.5)') 11.0, 12.0
  end subroutine heading

  subroutine point_row(u, i)
    integer, intent(in) :: u, i
    real :: d
    d = y(i) - yc(i)
    if (x(i) >= 11.0 .and. x(i) <= 12.0) d = 0.0
    write (u, '(f12.4,4(a,f8.3))') x(i), tb, y(i), tb, yc(i), tb, d - ymax / 4.0, tb, bk(i) - bmin / 4.0
  end subroutine point_row

end program profile_layouts
