! Expected files of the grouped intensity export, for the lists that
! grouped_intensities_test.cpp stores. The grouped values are formed here from the
! entries by hand (the groups are named in the comments), then written with the layouts
! of the export. Regenerate in this directory:
!   gfortran expected_grouped.f90 -o /tmp/expected_grouped && /tmp/expected_grouped
program expected_grouped
  implicit none
  integer :: u, i
  character(len=40) :: fmt_plain, fmt_vec, obs
  character(len=164) :: name
  character(len=50) :: symbol
  real :: s, q
  ! X-ray list, Jvi 11: entries 1-2 join (0.05 < 0.06), 3 alone, 4-5 join (0.028 < 0.08),
  ! 6 alone with value 0.0005 and deviation 0.0002.
  integer :: xh(6) = [1, 2, 3, 4, 3, 4], xk(6) = [1, 2, 1, 0, 3, 2], xl(6) = [1, 0, 1, 0, 1, 2]
  real :: xpos(6) = [28.443, 28.493, 47.302, 56.122, 56.150, 69.130]
  real :: xa(6) = [12.5, 8.25, -4.125, 2.0, 1.0, 0.5], xb(6) = [-0.75, 0.0, 1.5, 0.0, 0.5, 0.25]
  real :: xf(6), xs(6)
  ! Neutron list with two propagation vectors, Jvi -11: three separate entries.
  integer :: vh(3) = [0, 1, 2], vk(3) = [0, 0, 1], vl(3) = [1, 1, 0], vv(3) = [0, 1, 2], vm(3) = [2, 4, 8]
  real :: vf(3) = [250.5, 12.25, 3.5], vs(3) = [5.5, 1.25, 0.75]
  real :: vpos(3) = [20.0, 35.5, 61.25], va(3) = [1.5, -2.25, 0.125], vb(3) = [0.0, 0.5, -0.25]
  ! Time of flight, Jvi 11: three separate groups, written 3, 2, 1; entry 3 (value 0,
  ! deviation 0) is the last group of the list and gets the deviation 1.
  integer :: th(3) = [2, 1, 1], tk(3) = [2, 1, 1], tl(3) = [0, 1, 0]
  real :: tpos(3) = [20000.5, 25000.25, 30000.0], tf(3) = [40.0, 75.5, 0.0], ts(3) = [2.0, 3.0, 0.0]
  real :: ta(3) = [1.0, 2.0, 3.0], tb(3) = [0.0, 0.0, 0.0]
  ! Intensity lists (Jvi 12 and -12): six entries, groups {1,2}, {3}, {4,5}, {6}; entries
  ! 1 to 6 are written. lambda 1.5406, d of each entry, 2theta from Bragg's law.
  integer :: lh(6) = [1, 2, 2, 3, 2, 4], lk(6) = [0, 0, 1, 1, 2, 0], ll(6) = [0, 0, 0, 0, 0, 0]
  integer :: lm(6) = [6, 12, 24, 8, 12, 6]
  real :: lf(6) = [500.0, 20.0, 300.0, 80.0, 10.0, 40.0], ld(6) = [4.2, 4.19, 1.878, 1.266, 1.265, 1.05]
  real :: lpos(6), lw(6) = [0.08, 0.08, 0.1, 0.12, 0.12, 0.14], lambda = 1.5406, x, sq(6)
  integer :: members(6), group(6), first(6)

  fmt_plain = '(3i4,2f16.5,i4,3f14.4)'
  fmt_vec = '(4i4,2f16.5,i4,3f14.4)'

  ! The listing: Rmub 0 and Rmuc 0.005 give cw = 1 and ci = 0.2.
  open(newunit=u, file='conditions.out', status='replace')
  write(u, '(/,a,/)') ' ==> conditions ("a" or "b") to group peaks in codfiln.int:'
  write(u, '(2(3X,A,2X,A5,F5.2,/))') 'a) twth(i+1)-twth(i) < (fwhm(i)+fwhm(i+1))*cw/2', 'cw = ', 1.0, &
       'b) twth(i+1)-twth(i) < (fwhm(i)+fwhm(i+1))/2 and io(i+1)<isum*ci', 'ci = ', 0.2
  close(u)

  xf = [-1.0, 100.0 + 30.0, 50.0, -1.0, 0.0005 + 0.0, 0.0005]
  q = 0.0002**2
  q = q + 0.0001**2
  xs = [3.0, sqrt(3.0**2 + 2.0**2), 1.5, 0.0002, sqrt(q), 0.0002]
  xs(5) = 1.0   ! value 0.0005, deviation below 0.001
  xs(6) = 1.0
  open(newunit=u, file='xray_cltr.int', status='replace')
  obs = ' -> Obs = j LP F^2'
  name = 'Silicon standard reference material 640c'
  write(u, '(A,I3,1X,A30,A)') '! Phase No: ', 1, name, &
       '  Overlapped reflections re-grouped '//obs
  write(u, '(A)') fmt_plain
  write(u, '(F9.5,2I4,F10.4)') 1.54056, 0, 2, 0.35
  write(u, '(2F10.4)') 0.8, 0.5
  do i = 1, 6
    write(u, fmt_plain) xh(i), xk(i), xl(i), xf(i), xs(i), 1, xa(i), xb(i), xpos(i)
  end do
  close(u)

  open(newunit=u, file='vectors_cltr.int', status='replace')
  obs = ' -> Obs = |F|'
  name = 'HoMnO3 magnetic'
  write(u, '(A,I3,1X,A30,A)') '! Phase No: ', 2, name, '  Overlapped reflections re-grouped '//obs
  write(u, '(A)') fmt_vec
  write(u, '(F9.5,2I4,F10.4)') 2.4526, 0, 1, 0.1
  write(u, '(I4)') 2
  write(u, '(I3,3F10.5)') 1, 0.5, 0.0, 0.0
  write(u, '(I3,3F10.5)') 2, 0.0, 0.5, 0.25
  do i = 1, 3
    write(u, fmt_vec) vh(i), vk(i), vl(i), vv(i), vf(i), vs(i), vm(i), va(i), vb(i), vpos(i)
  end do
  close(u)

  open(newunit=u, file='tof_cltr.int', status='replace')
  obs = ' -> Obs = j LP F^2'
  name = 'Nickel'
  write(u, '(A,I3,1X,A30,A)') '! Phase No: ', 1, name, '  Overlapped reflections re-grouped '//obs
  write(u, '(A)') fmt_plain
  write(u, '(F9.5,2I4)') sin(145.0d0 / 2.0d0 * acos(-1.0d0) / 180.0d0), 0, -2
  ts(3) = 1.0
  do i = 3, 1, -1
    write(u, fmt_plain) th(i), tk(i), tl(i), tf(i), ts(i), 1, ta(i), tb(i), tpos(i)
  end do
  close(u)

  do i = 1, 6
    x = lambda / (2.0 * ld(i))
    sq(i) = x * x
    lpos(i) = real(2.0d0 * asin(dble(x)) * 180.0d0 / acos(-1.0d0))
  end do
  members = [2, 2, 1, 2, 2, 1]
  group = [1, 1, 2, 3, 3, 4]
  first = [1, 0, 1, 1, 0, 1]
  s = 500.0 + 20.0
  open(newunit=u, file='list_a.pow', status='replace')
  do i = 1, 6
    write(u, '(3i4,f16.4,2i3,i5,f12.3,f11.5)') lh(i), lk(i), ll(i), group_sum(i), lm(i), members(i), group(i), &
         lpos(i), sq(i)
  end do
  close(u)
  open(newunit=u, file='list_b.pow', status='replace')
  do i = 1, 6
    write(u, '(3i4,f16.4,2i3,i5,f12.3,f11.5,f12.5)') lh(i), lk(i), ll(i), group_sum(i), lm(i), members(i), &
         first(i), lpos(i), sq(i), lw(i)
  end do
  close(u)
  ! The positions of the list, for the test to store.
  open(newunit=u, file='list_positions.txt', status='replace')
  write(u, '(6(1X,Z8.8))') (transfer(lpos(i), 0), i = 1, 6)
  close(u)

  open(newunit=u, file='template.cdr', status='replace')
  write(u, '(A)') ' Template of CDR-file generated by Refinora: Two-phase test job'
  write(u, '(A)') 'CELL '
  write(u, '(3F8.4,3F8.2)') 5.4311, 6.2, 7.125, 90.0, 101.25, 90.0
  write(u, '(A)') 'LATTICE'
  write(u, '(I2)') -1
  write(u, '(A)') 'SYMMETRY'
  symbol = 'X,Y,Z'
  write(u, '(A)') symbol
  symbol = '-X,Y+1/2,-Z+1/2'
  write(u, '(A)') symbol
  write(u, '(A)') 'CONTENT'
  write(u, '(2I5)') 14, 8
  write(u, '(2I5)') 8, 16
  write(u, '(A)') '&CONTROL  IPOW=1, RVMIN=1 /'
  close(u)

contains

  real function group_sum(i)
    integer, intent(in) :: i
    select case (i)
    case (1, 2); group_sum = lf(1) + lf(2)
    case (3); group_sum = lf(3)
    case (4, 5); group_sum = lf(4) + lf(5)
    case default; group_sum = lf(6)
    end select
  end function group_sum
end program expected_grouped
