! Expected lines of the Laue-class table, the Niggli report, the obverse/reverse report and its
! HKLF 5 file, written with the listings' own edit descriptors. Log lines are the text after
! two blanks, without trailing blanks (an empty line is three blanks); file lines as written.
! Build and run in this folder: gfortran symmetry_listings.f90 -o /tmp/sl && /tmp/sl
program symmetry_listings
  implicit none
  character(len=48) :: laue(14)
  character(len=27) :: nlabel(6)
  character(len=6) :: nunit(6)
  real :: cell(6), f2(4), sig(4), cosd(6), iobv, irev, sobv, srev
  integer :: hkl(3,4), i
  character(len=20) :: hm = 'P 1 2 1'
  character(len=16) :: hall = 'P 2y'

  ! Rows in the order of the calculator's Laue-class table (-3m1 before -31m).
  laue = (/ 'triclinic                -1                      ', &
            'monoclinic                2/m                    ', &
            'orthorhombic              mmm                    ', &
            'tetragonal                4/m                    ', &
            'tetragonal                4/mmm                  ', &
            'trigonal                  -3 (rhomb. axes)       ', &
            'trigonal                  -3 (hex. axes)         ', &
            'trigonal                  -3m (rhomb. axes)      ', &
            'trigonal                  -3m1 (hex. axes)       ', &
            'trigonal                  -31m (hex. axes)       ', &
            'hexagonal                 6/m (hex. axes)        ', &
            'hexagonal                 6/mmm (hex. axes)      ', &
            'cubic                     m3                     ', &
            'cubic                     m3m                    ' /)
  open(10, file='laue_table.txt', status='replace')
  write(10, '(A)') '            Crystal system           Laue class'
  write(10, '(A)') '   '
  do i = 1, 14
    write(10, '(2X,3X,A,I2,A,3X,A)') '[', i, ']', trim(laue(i))
  end do
  close(10)

  nlabel = (/ '                 .     a = ', '                 .     b = ', '                 .     c = ', &
              '                 .  alfa = ', '                 .  beta = ', '                 . gamma = ' /)
  nunit = (/ ' (A)  ', ' (A)  ', ' (A)  ', ' (deg)', ' (deg)', ' (deg)' /)
  ! The reduced cell of a=5, b=4, c=3 (or of 3, 4, 5): 3, 4, 5, 90, 90, 90.
  cell = (/ 3.0, 4.0, 5.0, 90.0, 90.0, 90.0 /)
  open(10, file='niggli_report.txt', status='replace')
  ! The heading keeps its two trailing blanks.
  write(10, '(A)') '              >>> Niggli cell parameters:  '
  do i = 1, 6
    write(10, '(2X,A,F10.5,A)') nlabel(i), cell(i), trim(nunit(i))
  end do
  write(10, '(A)') '   '
  close(10)

  ! Four reflections: both classes (1,4,3), obverse only (0,1,2), reverse only (1,0,2), neither (1,0,0).
  hkl = reshape((/ 1,4,3, 0,1,2, 1,0,2, 1,0,0 /), (/ 3, 4 /))
  f2 = (/ 1234.56, 100.0, 50.0, 10.0 /)
  sig = (/ 12.34, 10.0, 5.0, 2.0 /)
  cosd = (/ -0.31415, 0.27182, 0.57735, -0.70711, 0.1, 0.995 /)
  open(10, file='hklf5_law1.txt', status='replace')
  write(10, '(3I4,2F8.2,I4,6F8.5)') -1, -4, 3, f2(1), sig(1), -2, cosd
  write(10, '(3I4,2F8.2,I4,6F8.5)') 1, 4, 3, f2(1), sig(1), 1, cosd
  write(10, '(3I4,2F8.2,I4,6F8.5)') hkl(:,2), f2(2), sig(2), 1, cosd
  write(10, '(3I4,2F8.2,I4,6F8.5)') hkl(:,3), f2(3), sig(3), 2, cosd
  close(10)
  open(10, file='hklf5_law2.txt', status='replace')
  write(10, '(3I4,2F8.2,I4,6F8.5)') -4, -1, -3, f2(1), sig(1), -2, cosd
  write(10, '(3I4,2F8.2,I4,6F8.5)') 1, 4, 3, f2(1), sig(1), 1, cosd
  write(10, '(3I4,2F8.2,I4,6F8.5)') hkl(:,2), f2(2), sig(2), 1, cosd
  write(10, '(3I4,2F8.2,I4,6F8.5)') hkl(:,3), f2(3), sig(3), 2, cosd
  close(10)

  ! Class sums: obverse = reflections 1 and 2, reverse = 1 and 3, both = 1, neither = 4.
  iobv = (f2(1) + f2(2)) / 2.0
  irev = (f2(1) + f2(3)) / 2.0
  sobv = (f2(1)/sig(1) + f2(2)/sig(2)) / 2.0
  srev = (f2(1)/sig(1) + f2(3)/sig(3)) / 2.0
  open(10, file='obv_rev_report.txt', status='replace')
  write(10, '(A)') '   '
  write(10, '(2X,A,I8,A)') '   ANALYSIS OF THE ', 4, ' reflections:'
  write(10, '(A)') '   '
  write(10, '(A)') '   '
  call block(10, '  >> Obverse reflections (-h +k +l = 3n) :', 2, iobv, sobv)
  call block(10, '  >> Reverse reflections (+h -k +l = 3n) :', 2, irev, srev)
  call block(10, '  >> Obverse and reverse reflections :', 1, f2(1), f2(1)/sig(1))
  call block(10, '  >> Neither obverse nor reverse reflections :', 1, f2(4), f2(4)/sig(4))
  write(10, '(2X,A)') '  >> Estimated fractionnal contribution of reverse component:'
  write(10, '(2X,A,F6.3)') '       . from mean intensities:            ', irev / (iobv + irev)
  write(10, '(2X,A,F6.3)') '       . from mean intensity/sigma values: ', srev / (sobv + srev)
  write(10, '(A)') '   '
  write(10, '(A)') '   '
  write(10, '(2X,A)') '   >>>>> crystal.old_hklf5.hkl file has been created (HKLF5 format)'
  close(10)

  ! Short summary of P 21/c and the subgroup line of P 1 2 1 under P 2/m.
  open(10, file='space_group_summary.txt', status='replace')
  write(10, '(A)') '   '
  write(10, '(2X,2A)') '          > HM symbol : ', 'P 21/c'
  write(10, '(2X,A,I3)') '                 IT # : ', 14
  write(10, '(2X,A)') '              centric : yes (-1 at origin)'
  write(10, '(2X,A,I3)') ' general multiplicity : ', 4
  write(10, '(A)') '   '
  write(10, '(2X,A)') '    Enter SG_INFO keyword for more details about selected space group.'
  write(10, '(A)') '   '
  close(10)
  open(10, file='subgroup_line.txt', status='replace')
  write(10, '(2X,4A,I2,5A)') ' => ', hm, hall, ' Index: [', 4 / 2, ']   ->  { ', 'x,y,z', ' : ', '-x,y,-z', &
                             ' }    Acentric'
  close(10)

contains

  subroutine block(u, title, n, mean_i, mean_s)
    integer, intent(in) :: u, n
    character(len=*), intent(in) :: title
    real, intent(in) :: mean_i, mean_s
    write(u, '(2X,A)') title
    write(u, '(2X,A,I8)') '       . number of reflections : ', n
    write(u, '(2X,A,F8.2)') '       . mean intensity       : ', mean_i
    write(u, '(2X,A,F8.2)') '       . mean intensity/sigma : ', mean_s
    write(u, '(A)') '   '
    write(u, '(A)') '   '
  end subroutine block

end program symmetry_listings
